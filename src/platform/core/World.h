#pragma once
// Owns every scene object, drives the life cycle in creation order, and holds
// the routines, delayed calls and deferred destroys. Every call into a
// behaviour is guarded (CallGuard.h): one that throws is logged and ends, and
// the life cycle goes on as if it had returned.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Routine.h"
#include "platform/core/SceneObject.h"

namespace platform {

// The scene handle of objects kept across scene loads.
constexpr int kKeptSceneHandle = -1;

class World {
public:
    World();
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    // The world of the running game (or test). There is one at a time.
    static World& Get();
    static bool Exists();

    // A new object, dormant until Wake: build a whole tree, fill its fields,
    // then wake it, so that every Awake/OnEnable of the tree runs before any
    // Start. `parent` may be null (a root of scene `sceneHandle`).
    SceneObject* CreateObject(std::string name, Transform* parent = nullptr, int sceneHandle = 0);
    // Takes a dormant tree into the world: objects active in the hierarchy
    // get Awake then OnEnable, object by object, component by component. A
    // behaviour whose Awake or OnEnable throws still counts as woken (and
    // enabled) and gets its Start.
    void Wake(SceneObject* root);
    // Several trees at once (a scene): all take their active state before
    // any Awake runs.
    void Wake(const std::vector<SceneObject*>& roots);
    // Convenience for code and tests: create and wake at once.
    SceneObject* Spawn(std::string name, Transform* parent = nullptr);

    // Deferred to the end of the current phase. Destroying a scene object
    // destroys its children; destroying a component removes it, also when
    // an OnDisable or OnDestroy throws.
    void Destroy(Object* object);
    // Runs the pending destroys (also those queued while destroying).
    void FlushDestroys();
    // Destroys at once, without life-cycle calls for dormant trees.
    void DestroyImmediate(Object* object);

    // Roots of every scene, in order.
    const std::vector<Transform*>& roots() const { return roots_; }
    std::vector<SceneObject*> RootsOfScene(int sceneHandle) const;
    // Destroys every root of the scene (not those kept across loads).
    void DestroyScene(int sceneHandle);
    void KeepAcrossLoads(SceneObject* object);

    // Behaviours of type T (or implementing T) in creation order, those on
    // inactive objects too when asked. Answered from a list kept per type
    // and flag until the world's structure changes.
    template <class T>
    std::vector<T*> FindObjectsOfType(bool includeInactive = false) const {
        return Found<T>(includeInactive);
    }
    template <class T>
    T* FindObjectOfType(bool includeInactive = false) const {
        const std::vector<T*>& found = Found<T>(includeInactive);
        return found.empty() ? nullptr : found.front();
    }

    // Changes whenever a lookup by type or through the hierarchy could answer
    // differently: a component added or removed, an object destroyed, woken,
    // reparented, reordered, activated or deactivated. Code that keeps such
    // an answer (across frames or substeps) compares this to know it is
    // stale. Enabling or disabling a behaviour leaves it: lookups answer
    // disabled behaviours too.
    uint64_t structureVersion() const { return structureVersion_; }

    // Frame phases, called by the frame loop.
    void RunStarts();
    void RunFixedUpdate();
    void RunUpdate();
    void RunLateUpdate();
    void RunGUI();
    void RunDueInvokes();
    RoutineScheduler& routines() { return routines_; }

    // Delayed calls; one that throws is logged as the owner's
    // Invoke("name").
    void AddInvoke(Behaviour* owner, std::string_view name, float seconds,
                   std::function<void()> fn);
    void CancelInvoke(const Behaviour* owner, std::string_view name);  // "" cancels all
    bool IsInvoking(const Behaviour* owner, std::string_view name) const;

    size_t objectCount() const { return objects_.size(); }
    size_t behaviourCount() const;

    // Life cycle plumbing used by SceneObject and Behaviour.
    void OnComponentAdded(SceneObject& owner, Component& component);
    void RefreshActive(SceneObject& object);
    void OnBehaviourEnabledChanged(Behaviour& b);
    void OnParentChanged(Transform& t, Transform* oldParent);
    void OnSiblingOrderChanged() { Touch(); }
    void OnActiveSelfChanged(SceneObject& object);

private:
    // What a lookup by type answers. Its members, every live behaviour of
    // the type in creation order, are kept up to date as behaviours come and
    // go (a scan over the whole world at every change made a scene that
    // spawns as it grows quadratic); the active ones are picked from the
    // members again once the structure has changed.
    struct FoundBase {
        virtual ~FoundBase() = default;
        virtual void Added(Behaviour* b) = 0;
        virtual void Removed(Behaviour* b) = 0;
    };
    template <class T>
    struct FoundOf : FoundBase {
        std::vector<T*> members;
        std::vector<Behaviour*> owners;  // members[i] is owners[i]
        std::vector<T*> active;
        uint64_t activeVersion = 0;
        bool activeKnown = false;
        void Added(Behaviour* b) override {
            if (auto* t = dynamic_cast<T*>(b)) {
                members.push_back(t);
                owners.push_back(b);
            }
        }
        void Removed(Behaviour* b) override {
            if (!dynamic_cast<T*>(b)) return;
            // Mostly the newest go first (spawned things, a tree torn down).
            for (size_t i = owners.size(); i-- > 0;) {
                if (owners[i] != b) continue;
                owners.erase(owners.begin() + static_cast<std::ptrdiff_t>(i));
                members.erase(members.begin() + static_cast<std::ptrdiff_t>(i));
                return;
            }
        }
    };
    // One slot per looked-up type, numbered on first use, the same in every world.
    static size_t NextFoundSlot();
    template <class T>
    static size_t FoundSlot() {
        static const size_t slot = NextFoundSlot();
        return slot;
    }
    template <class T>
    const std::vector<T*>& Found(bool includeInactive) const {
        const size_t index = FoundSlot<T>();
        if (index >= found_.size()) found_.resize(index + 1);
        if (!found_[index]) {
            auto entry = std::make_unique<FoundOf<T>>();
            for (Behaviour* b : behaviours_)
                if (b && b->IsAlive()) entry->Added(b);
            found_[index] = std::move(entry);
        }
        auto& entry = static_cast<FoundOf<T>&>(*found_[index]);
        if (includeInactive) return entry.members;
        if (!entry.activeKnown || entry.activeVersion != structureVersion_) {
            entry.active.clear();
            for (size_t i = 0; i < entry.members.size(); ++i)
                if (entry.owners[i]->gameObject()->activeInHierarchy())
                    entry.active.push_back(entry.members[i]);
            entry.activeVersion = structureVersion_;
            entry.activeKnown = true;
        }
        return entry.active;
    }
    void Touch() { ++structureVersion_; }
    // One guarded pass of `call` over every live, started, active and enabled
    // behaviour, in creation order (behaviours created meanwhile wait for the
    // next pass).
    template <class F>
    void RunPass(std::string_view call, F&& f);

    void Activate(SceneObject& o);
    void Deactivate(SceneObject& o);
    void AwakeAndEnable(Behaviour& b);
    void DisableBehaviour(Behaviour& b);
    void DestroyTree(SceneObject& o, bool lifeCycle);
    void DestroyComponent(Component& c, bool lifeCycle);
    void Release(SceneObject& o);
    void Unregister(Behaviour& b);
    void CompactBehaviours();

    std::vector<std::unique_ptr<SceneObject>> objects_;
    std::vector<Transform*> roots_;
    std::vector<Behaviour*> behaviours_;  // creation order; null slots after destroys
    size_t nullSlots_ = 0;
    int iterating_ = 0;
    std::vector<Behaviour*> pendingStart_;
    std::vector<Ref<Object>> destroyQueue_;
    bool flushing_ = false;

    struct DelayedCall {
        Behaviour* owner;
        std::string name;
        double due;
        uint64_t order;
        std::function<void()> fn;
        bool cancelled = false;
    };
    std::vector<DelayedCall> invokes_;
    uint64_t invokeOrder_ = 0;

    RoutineScheduler routines_;

    uint64_t structureVersion_ = 1;  // cached answers start at 0: never valid
    mutable std::vector<std::unique_ptr<FoundBase>> found_;
};

// Shorthands for game code.
inline void Destroy(Object* object) {
    World::Get().Destroy(object);
}
inline void Destroy(SceneObject& object) {
    World::Get().Destroy(&object);
}

}  // namespace platform
