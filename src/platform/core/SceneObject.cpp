/*
 * Ties an object to its World: changes to the active flag and new components are passed on to it.
 */
#include "platform/core/SceneObject.h"

#include "platform/core/World.h"

namespace platform {

SceneObject::SceneObject(World& world) : world_(world) {
    name = "GameObject";
    transform_.gameObject_ = this;
    transform_.name = "Transform";
}

SceneObject::~SceneObject() = default;

void SceneObject::SetActive(bool value) {
    if (activeSelf_ == value) return;
    activeSelf_ = value;
    world_.OnActiveSelfChanged(*this);
}

// Only the root's handle counts, so moving a tree between scenes needs no update of its
// descendants.
int SceneObject::sceneHandle() const {
    const Transform* t = &transform_;
    while (t->parent()) t = t->parent();
    return t->gameObject()->sceneHandle_;
}

Component* SceneObject::AddComponent(std::unique_ptr<Component> component) {
    Component* raw = component.get();
    // Set before the World is told, because it may run Awake at once.
    raw->gameObject_ = this;
    components_.push_back(std::move(component));
    world_.OnComponentAdded(*this, *raw);
    return raw;
}

bool SceneObject::IsLive(const Component* c) { return c->IsAlive(); }

}  // namespace platform
