/*
 * Holds the components and embeds the transform, while World creates the object, settles its
 * active state and frees it. The component lookups walk the live data on each call and keep no
 * cache. Hierarchy links live in Transform, so searches up and down the tree go from transform to
 * transform and back to the objects.
 */
#pragma once
// A node of the scene: name, tag, layer, active flag, a transform and
// components.

#include <memory>
#include <string>
#include <vector>

#include "platform/core/Object.h"
#include "platform/core/Transform.h"

namespace platform {

class Component;
class World;

class SceneObject : public Object {
public:
    ~SceneObject() override;

    std::string tag = "Untagged";
    int layer = 0;

    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool value);
    bool CompareTag(std::string_view t) const { return tag == t; }

    // The scene this object belongs to (its root's), see Scenes.
    int sceneHandle() const;

    template <class T, class... A>
    T* AddComponent(A&&... args) {
        auto c = std::make_unique<T>(std::forward<A>(args)...);
        // Taken before the move, so the caller gets the component as a T and not as the base type.
        T* raw = c.get();
        AddComponent(std::move(c));
        return raw;
    }
    Component* AddComponent(std::unique_ptr<Component> component);

    template <class T>
    T* GetComponent() const {
        // The cast also matches classes derived from T. The first match in order of adding wins,
        // and components already marked as destroyed are passed over.
        for (const auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get()); t && IsLive(c.get())) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (const auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get()); t && IsLive(c.get())) out.push_back(t);
        return out;
    }
    // Itself, then its ancestors.
    template <class T>
    T* GetComponentInParent() const {
        // Active flags play no part in this search.
        for (const Transform* t = &transform_; t; t = t->parent())
            if (T* c = t->gameObject()->GetComponent<T>()) return c;
        return nullptr;
    }
    // Itself and its descendants in hierarchy order.
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        CollectInChildren<T>(*this, includeInactive, out);
        return out;
    }
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        // Gathers every match in the tree before taking the first, so the cost grows with the
        // tree.
        auto all = GetComponentsInChildren<T>(includeInactive);
        return all.empty() ? nullptr : all.front();
    }

    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

private:
    friend class World;
    friend class Transform;
    explicit SceneObject(World& world);
    static bool IsLive(const Component* c);

    template <class T>
    static void CollectInChildren(const SceneObject& o, bool includeInactive, std::vector<T*>& out) {
        // A dormant object has activeInHierarchy_ false until it is woken, so its own flag is used
        // instead. An object that fails the test hides its whole subtree.
        if (!includeInactive && !(o.dormant_ ? o.activeSelf_ : o.activeInHierarchy_)) return;
        for (T* c : o.GetComponents<T>()) out.push_back(c);
        for (const Transform* child : o.transform_.children())
            CollectInChildren<T>(*child->gameObject(), includeInactive, out);
    }

    World& world_;
    Transform transform_;
    std::vector<std::unique_ptr<Component>> components_;
    bool activeSelf_ = true;
    // Worked out by World from activeSelf_ and the parent's state; stays false until Wake.
    bool activeInHierarchy_ = false;
    // Built but not yet woken (content being loaded, or checked only).
    bool dormant_ = true;
    // Keeps World::Destroy from queueing the same object twice.
    bool destroyPending_ = false;
    int sceneHandle_ = 0;  // meaningful on roots
    // Position in the World's objects_, which must follow when that list moves the object.
    size_t poolIndex_ = 0;
};

}  // namespace platform

#include "platform/core/Component.h"
