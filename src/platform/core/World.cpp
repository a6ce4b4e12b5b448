/*
 * Runs the life cycle of scene objects and their behaviours. CreateObject makes a dormant object;
 * Wake settles the active state of its tree and then calls Awake and OnEnable. Enabled behaviours
 * wait in pendingStart_ for RunStarts, and the frame passes reach only those that are started and
 * enabled. Destroy queues an object until FlushDestroys, while DestroyImmediate acts at once. A
 * destroyed behaviour leaves a null slot in behaviours_ until no pass is running, so indexes hold
 * during callbacks.
 */
#include "platform/core/World.h"

#include <algorithm>
#include <cassert>

#include "platform/core/CallGuard.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"

namespace platform {

namespace {
// Set by the constructor and cleared at the end of the destructor, so Get still works in callbacks
// made during teardown.
World* g_current = nullptr;

// Guards a pass over the behaviour list against compaction.
struct IterationGuard {
    int& depth;
    explicit IterationGuard(int& d) : depth(d) { ++depth; }
    ~IterationGuard() { --depth; }
};
}  // namespace

World::World() {
    assert(!g_current && "only one World at a time");
    g_current = this;
}

World::~World() {
    // Tear everything down with the usual life cycle, then drop what is left.
    const auto roots = roots_;
    // Walks a copy, because DestroyTree takes each root out of roots_.
    for (Transform* r : roots) {
        if (r->gameObject()->IsAlive()) DestroyTree(*r->gameObject(), !r->gameObject()->dormant_);
    }
    routines_.StopEverything();
    invokes_.clear();
    objects_.clear();
    g_current = nullptr;
}

World& World::Get() {
    assert(g_current && "no World exists");
    return *g_current;
}

bool World::Exists() {
    return g_current != nullptr;
}

SceneObject* World::CreateObject(std::string name, Transform* parent, int sceneHandle) {
    // The constructor is private, so std::make_unique could not call it.
    auto obj = std::unique_ptr<SceneObject>(new SceneObject(*this));
    SceneObject* raw = obj.get();
    raw->name = std::move(name);
    // Read before the push, when the size equals the index the object is about to get.
    raw->poolIndex_ = objects_.size();
    raw->sceneHandle_ = sceneHandle;
    objects_.push_back(std::move(obj));
    if (parent) {
        // Linked directly and not through SetParent: the local pose stays at its default and no
        // active state is refreshed.
        raw->transform_.parent_ = parent;
        raw->transform_.Moved();
        parent->children_.push_back(&raw->transform_);
        // A child of a woken object is woken with it right away only when
        // asked to; keep the dormant flag until Wake.
    } else {
        roots_.push_back(&raw->transform_);
    }
    return raw;
}

SceneObject* World::Spawn(std::string name, Transform* parent) {
    SceneObject* o = CreateObject(std::move(name), parent);
    // There are no components yet. As the object is already woken, a behaviour added later gets
    // its Awake inside AddComponent, provided the object is active.
    Wake(o);
    return o;
}

void World::Wake(SceneObject* root) {
    Wake(std::vector<SceneObject*>{root});
}

void World::Wake(const std::vector<SceneObject*>& roots) {
    // First every object of every tree takes its final active state, so that
    // an Awake or OnEnable already finds the objects woken after it (by type,
    // in the hierarchy); then the life cycle runs object by object, in order.
    std::vector<SceneObject*> activated;
    std::vector<SceneObject*> stack;
    for (SceneObject* root : roots) {
        if (!root || !root->IsAlive()) continue;
        stack.assign(1, root);
        while (!stack.empty()) {
            // A parent is taken off the stack before its children are pushed, so its
            // activeInHierarchy_ is already final when they read it.
            SceneObject* o = stack.back();
            stack.pop_back();
            o->dormant_ = false;
            const Transform* p = o->transform_.parent_;
            const bool parentActive = p ? p->gameObject_->activeInHierarchy_ : true;
            const bool now = parentActive && o->activeSelf_;
            // Only objects that turn active here are listed, so waking an active tree again
            // repeats no callbacks.
            if (now && !o->activeInHierarchy_) activated.push_back(o);
            o->activeInHierarchy_ = now;
            const auto& children = o->transform_.children_;
            // Pushed in reverse so that the first child comes off the stack first, which gives
            // hierarchy order.
            for (auto it = children.rbegin(); it != children.rend(); ++it)
                stack.push_back((*it)->gameObject_);
        }
    }
    Touch();
    // An earlier Awake may have switched a later object off again.
    for (SceneObject* o : activated)
        if (o->IsAlive() && o->activeInHierarchy_) Activate(*o);
}

void World::RefreshActive(SceneObject& o) {
    if (o.dormant_ || !o.IsAlive()) return;
    const Transform* p = o.transform_.parent_;
    const bool parentActive = p ? p->gameObject_->activeInHierarchy_ : true;
    const bool now = parentActive && o.activeSelf_;
    // Descendants depend on this value alone, so when it stays the same the whole subtree can be
    // skipped, as when an object under an inactive parent is switched off.
    if (now == o.activeInHierarchy_) return;
    o.activeInHierarchy_ = now;
    Touch();
    if (now) {
        Activate(o);
    } else {
        Deactivate(o);
    }
    // Copied, because callbacks may add, move or remove children during the loop.
    const auto children = o.transform_.children_;
    for (Transform* c : children)
        if (c->gameObject_->IsAlive()) RefreshActive(*c->gameObject_);
}

void World::Activate(SceneObject& o) {
    // Index loop: Awake may add components, which wake on their own.
    for (size_t i = 0; i < o.components_.size(); ++i) {
        // An Awake or OnEnable may deactivate the object, and the remaining behaviours then wait
        // for the next activation.
        if (!o.activeInHierarchy_) return;
        if (auto* b = dynamic_cast<Behaviour*>(o.components_[i].get()); b && b->IsAlive())
            AwakeAndEnable(*b);
    }
}

void World::AwakeAndEnable(Behaviour& b) {
    SceneObject& o = *b.gameObject();
    if (!o.activeInHierarchy_) return;
    // The flags are set before each call, so a call that throws still
    // counts as made and the behaviour goes on through its life cycle.
    if (!b.awoken_) {
        // Awake runs once in a behaviour's life, while OnEnable below runs again after each
        // OnDisable.
        b.awoken_ = true;
        CallGuarded(&b, "Awake", [&] { b.Awake(); });
    }
    // Tested after Awake, which may have disabled the behaviour or deactivated its object.
    if (b.enabled_ && !b.enableCalled_ && o.activeInHierarchy_ && b.IsAlive()) {
        b.enableCalled_ = true;
        CallGuarded(&b, "OnEnable", [&] { b.OnEnable(); });
        // One switched off and on before its Start is listed twice; RunStarts skips the second
        // entry because started_ is set by then.
        if (!b.started_) pendingStart_.push_back(&b);
    }
}

void World::DisableBehaviour(Behaviour& b) {
    // Keeps OnDisable paired with OnEnable: a behaviour that was never enabled hears nothing.
    if (!b.enableCalled_) return;
    b.enableCalled_ = false;
    CallGuarded(&b, "OnDisable", [&] { b.OnDisable(); });
}

void World::Deactivate(SceneObject& o) {
    for (size_t i = 0; i < o.components_.size(); ++i) {
        if (auto* b = dynamic_cast<Behaviour*>(o.components_[i].get())) {
            DisableBehaviour(*b);
            // Routines end when the object goes inactive. Disabling just the behaviour goes
            // through DisableBehaviour alone and leaves them running, and delayed calls outlast
            // both.
            routines_.StopAll(b);
        }
    }
}

void World::OnActiveSelfChanged(SceneObject& o) {
    // A dormant tree is looked through by its own active flags.
    Touch();
    RefreshActive(o);
}

void World::OnBehaviourEnabledChanged(Behaviour& b) {
    SceneObject& o = *b.gameObject();
    // Nothing to call yet; the new flag is read when the object is woken or activated.
    if (o.dormant_ || !o.activeInHierarchy_) return;
    if (b.enabled_) {
        AwakeAndEnable(b);
    } else {
        DisableBehaviour(b);
    }
}

void World::OnComponentAdded(SceneObject& owner, Component& component) {
    Touch();
    auto* b = dynamic_cast<Behaviour*>(&component);
    if (!b) return;
    // Slots are given in order of adding, which is also the order of the frame passes.
    b->orderIndex_ = behaviours_.size();
    behaviours_.push_back(b);
    for (auto& found : found_)
        if (found) found->Added(b);
    // Comes after registration, so the behaviour already has its slot when its Awake runs. On a
    // dormant object it waits for Wake.
    if (!owner.dormant_ && owner.activeInHierarchy_) AwakeAndEnable(*b);
}

void World::OnParentChanged(Transform& t, Transform* oldParent) {
    Touch();
    // Only a move between root and child touches roots_; going from one parent to another leaves
    // the list alone.
    if (!oldParent && t.parent_) {
        std::erase(roots_, &t);
    } else if (oldParent && !t.parent_) {
        // The object's own handle was not kept up while it was a child, so it takes that of the
        // tree it leaves.
        t.gameObject_->sceneHandle_ = oldParent->root()->gameObject_->sceneHandle_;
        roots_.push_back(&t);
    }
    SceneObject& o = *t.gameObject_;
    // The new parent may be active where the old one was not, or the reverse.
    if (!o.dormant_) RefreshActive(o);
}

// ---- destroying ----------------------------------------------------------

void World::Destroy(Object* object) {
    if (!object || !object->IsAlive()) return;
    if (auto* so = dynamic_cast<SceneObject*>(object)) {
        if (so->destroyPending_) return;
        so->destroyPending_ = true;
    }
    destroyQueue_.emplace_back(object);
}

void World::FlushDestroys() {
    // A flush asked for from inside a callback returns here; the outer loop picks up what was
    // queued.
    if (flushing_) return;
    flushing_ = true;
    while (!destroyQueue_.empty()) {
        std::vector<Ref<Object>> batch;
        // Swapped out, so that Destroy calls made by OnDestroy fill an empty queue and are handled
        // in the next round of this same flush.
        batch.swap(destroyQueue_);
        for (const Ref<Object>& r : batch) {
            Object* obj = r.get();
            // An earlier entry may have destroyed this one too, such as a child queued after its
            // parent.
            if (!obj) continue;
            DestroyImmediate(obj);
        }
    }
    flushing_ = false;
    CompactBehaviours();
}

void World::DestroyImmediate(Object* object) {
    if (!object || !object->IsAlive()) return;
    if (auto* so = dynamic_cast<SceneObject*>(object)) {
        // Dormant objects go without callbacks, since none of their earlier ones were made.
        DestroyTree(*so, !so->dormant_);
    } else if (auto* c = dynamic_cast<Component*>(object)) {
        DestroyComponent(*c, !c->gameObject()->dormant_);
    } else {
        // A Transform ends up here as well: it is an Object but not a Component, and goes only
        // with its scene object.
        Log::Error("Destroy: '{}' is not a scene object or a component", object->name);
    }
}

void World::DestroyTree(SceneObject& root, bool lifeCycle) {
    // Collect the tree, parents before children.
    std::vector<SceneObject*> tree;
    std::vector<SceneObject*> stack{&root};
    while (!stack.empty()) {
        SceneObject* o = stack.back();
        stack.pop_back();
        tree.push_back(o);
        for (auto it = o->transform_.children_.rbegin(); it != o->transform_.children_.rend(); ++it)
            stack.push_back((*it)->gameObject_);
    }
    // Two passes: the whole tree is deactivated before the first OnDestroy, so no OnDestroy finds
    // another part of the tree still enabled.
    if (lifeCycle) {
        for (SceneObject* o : tree) {
            if (o->activeInHierarchy_) {
                o->activeInHierarchy_ = false;
                Touch();
                Deactivate(*o);
            }
        }
        for (SceneObject* o : tree) {
            for (size_t i = 0; i < o->components_.size(); ++i) {
                auto* b = dynamic_cast<Behaviour*>(o->components_[i].get());
                // A behaviour that never had its Awake, for instance on an object that was never
                // active, gets no OnDestroy.
                if (b && b->awoken_ && b->IsAlive())
                    CallGuarded(b, "OnDestroy", [b] { b->OnDestroy(); });
            }
        }
    }
    // Detach the root from its parent or from the roots.
    Transform& rt = root.transform_;
    if (rt.parent_) {
        std::erase(rt.parent_->children_, &rt);
        rt.parent_ = nullptr;
        rt.Moved();
    } else {
        std::erase(roots_, &rt);
    }
    // Children made during OnDestroy are part of the tree now too.
    std::vector<SceneObject*> all;
    // The full list is made before the first Release, because the walk reads children_ through
    // objects that Release frees.
    stack.assign(1, &root);
    while (!stack.empty()) {
        SceneObject* o = stack.back();
        stack.pop_back();
        all.push_back(o);
        for (Transform* c : o->transform_.children_)
            stack.push_back(c->gameObject_);
    }
    for (SceneObject* o : all)
        Release(*o);
}

void World::DestroyComponent(Component& c, bool lifeCycle) {
    SceneObject& o = *c.gameObject();
    if (auto* b = dynamic_cast<Behaviour*>(&c)) {
        if (lifeCycle) {
            DisableBehaviour(*b);
            if (b->awoken_) CallGuarded(b, "OnDestroy", [b] { b->OnDestroy(); });
        }
        // Clears the raw pointers kept in the behaviour list, in pendingStart_ and among the
        // delayed calls before the memory goes.
        Unregister(*b);
    }
    c.MarkDestroyed();
    Touch();
    auto it = std::find_if(o.components_.begin(), o.components_.end(),
                           [&](const auto& p) { return p.get() == &c; });
    // Frees the component, so c must not be used after this.
    if (it != o.components_.end()) o.components_.erase(it);
}

void World::Release(SceneObject& o) {
    Touch();
    for (auto& c : o.components_) {
        if (auto* b = dynamic_cast<Behaviour*>(c.get())) Unregister(*b);
        c->MarkDestroyed();
    }
    o.transform_.MarkDestroyed();
    o.MarkDestroyed();
    // Swap-remove from the pool; this frees the object.
    const size_t i = o.poolIndex_;
    // With five objects, releasing index 1 moves the last from 4 to 1 and updates its poolIndex_.
    // The order of objects_ therefore means nothing.
    if (i != objects_.size() - 1) {
        std::swap(objects_[i], objects_.back());
        objects_[i]->poolIndex_ = i;
    }
    objects_.pop_back();
}

void World::Unregister(Behaviour& b) {
    routines_.StopAll(&b);
    // Only marked, because RunDueInvokes may be working through the list; it erases them at its
    // end.
    for (auto& call : invokes_)
        if (call.owner == &b) call.cancelled = true;
    std::erase(pendingStart_, &b);
    // The check makes a second call for the same behaviour harmless to the slot count.
    if (b.orderIndex_ < behaviours_.size() && behaviours_[b.orderIndex_] == &b) {
        behaviours_[b.orderIndex_] = nullptr;
        ++nullSlots_;
        for (auto& found : found_)
            if (found) found->Removed(&b);
    }
}

void World::CompactBehaviours() {
    if (iterating_ > 0 || nullSlots_ == 0) return;
    // Keeps the order, so A, null, C becomes A, C, and the loop below corrects C's index from 2 to
    // 1.
    std::erase(behaviours_, nullptr);
    for (size_t i = 0; i < behaviours_.size(); ++i)
        behaviours_[i]->orderIndex_ = i;
    nullSlots_ = 0;
}

size_t World::NextFoundSlot() {
    // Shared by the whole process and never reset, so each call returns a new number.
    static size_t next = 0;
    return next++;
}

size_t World::behaviourCount() const {
    return behaviours_.size() - nullSlots_;
}

// ---- scenes ----------------------------------------------------------------

std::vector<SceneObject*> World::RootsOfScene(int sceneHandle) const {
    std::vector<SceneObject*> out;
    for (Transform* r : roots_)
        if (r->gameObject_->sceneHandle_ == sceneHandle && r->gameObject_->IsAlive())
            out.push_back(r->gameObject_);
    return out;
}

void World::DestroyScene(int sceneHandle) {
    // RootsOfScene returns its own list, so DestroyTree may change roots_ meanwhile.
    for (SceneObject* o : RootsOfScene(sceneHandle))
        if (o->IsAlive()) DestroyTree(*o, !o->dormant_);
    CompactBehaviours();
}

void World::KeepAcrossLoads(SceneObject* object) {
    if (!object) return;
    Transform* root = object->transform_.root();
    if (root != &object->transform_)
        Log::Error("KeepAcrossLoads: '{}' is not a root; its root '{}' is kept instead",
                   object->name, root->gameObject_->name);
    // Set on the root, it covers the whole tree, and DestroyScene for the old scene no longer
    // matches it.
    root->gameObject_->sceneHandle_ = kKeptSceneHandle;
}

// ---- frame phases ----------------------------------------------------------

void World::RunStarts() {
    // Start may enable, create or destroy behaviours: take the list as it is
    // now, through references that notice a destroy.
    std::vector<Ref<Behaviour>> batch(pendingStart_.begin(), pendingStart_.end());
    // Cleared before the calls, so behaviours enabled by a Start wait for the next RunStarts.
    pendingStart_.clear();
    for (const Ref<Behaviour>& r : batch) {
        Behaviour* b = r.get();
        // Skips destroyed behaviours, double entries and those disabled since. A disabled one is
        // not lost: AwakeAndEnable lists it again when it is enabled.
        if (!b || b->started_ || !b->enableCalled_) continue;
        b->started_ = true;
        CallGuarded(b, "Start", [b] { b->Start(); });
    }
}

template <class F>
void World::RunPass(std::string_view call, F&& f) {
    IterationGuard guard(iterating_);
    // Slots are never moved during a pass (compaction waits), so an index
    // still names the behaviour that threw.
    ForEachGuarded(
        behaviours_.size(), call,
        [&](size_t i) {
            Behaviour* b = behaviours_[i];
            // The slot is null once its behaviour was destroyed, even by an earlier call in this
            // pass. Behaviours without their Start yet are left out.
            if (b && b->started_ && b->enableCalled_) f(*b);
        },
        [&](size_t i) { return behaviours_[i]; });
}

void World::RunFixedUpdate() {
    RunPass("FixedUpdate", [](Behaviour& b) { b.FixedUpdate(); });
}
void World::RunUpdate() {
    RunPass("Update", [](Behaviour& b) { b.Update(); });
}
void World::RunLateUpdate() {
    RunPass("LateUpdate", [](Behaviour& b) { b.LateUpdate(); });
}
void World::RunGUI() {
    RunPass("OnGUI", [](Behaviour& b) { b.OnGUI(); });
}

void World::AddInvoke(Behaviour* owner, std::string_view name, float seconds,
                      std::function<void()> fn) {
    // Due in scaled time: 0.5 seconds asked for at 2.0 is due at 2.5. The rising order number
    // settles ties and identifies the call.
    invokes_.push_back(
        {owner, std::string(name), Time::time + seconds, invokeOrder_++, std::move(fn)});
}

void World::CancelInvoke(const Behaviour* owner, std::string_view name) {
    // An empty name matches all of the owner's calls.
    for (auto& call : invokes_)
        if (call.owner == owner && (name.empty() || call.name == name)) call.cancelled = true;
}

bool World::IsInvoking(const Behaviour* owner, std::string_view name) const {
    return std::any_of(invokes_.begin(), invokes_.end(), [&](const DelayedCall& c) {
        return !c.cancelled && c.owner == owner && (name.empty() || c.name == name);
    });
}

void World::RunDueInvokes() {
    // Due calls in order of due time, then of request; calls added meanwhile
    // wait for the next frame.
    std::vector<size_t> due;
    for (size_t i = 0; i < invokes_.size(); ++i)
        if (!invokes_[i].cancelled && invokes_[i].due <= Time::time) due.push_back(i);
    std::sort(due.begin(), due.end(), [&](size_t a, size_t b) {
        const auto& x = invokes_[a];
        const auto& y = invokes_[b];
        // A call due at 1.0 with order 7 runs before one due at 1.2 with order 3; order counts
        // only when the times are equal.
        return x.due != y.due ? x.due < y.due : x.order < y.order;
    });
    std::vector<uint64_t> orders;
    for (size_t i : due)
        orders.push_back(invokes_[i].order);
    // Looked up by order number each time, as positions in invokes_ may not outlast the calls.
    for (uint64_t order : orders) {
        auto it = std::find_if(invokes_.begin(), invokes_.end(),
                               [&](const DelayedCall& c) { return c.order == order; });
        // An earlier call of this round may have cancelled this one or destroyed its owner.
        if (it == invokes_.end() || it->cancelled) continue;
        // Marked before the call, so IsInvoking no longer counts it and the function can ask for
        // itself again under the same name.
        it->cancelled = true;  // runs once
        // Moved out: the call may add delayed calls, which moves the list.
        auto fn = std::move(it->fn);
        const std::string name = std::move(it->name);
        CallGuarded(it->owner, "Invoke", name, fn);
    }
    std::erase_if(invokes_, [](const DelayedCall& c) { return c.cancelled; });
}

}  // namespace platform
