#pragma once
// A box: hangs where it is placed (kinematic) until something other than an
// obstacle touches it, then falls; can be carried, and breaks once when a
// destroyer reaches it, swapping its whole look for the broken one.

#include "draggables/DraggableObject.h"
#include "obstacles/ObstacleContracts.h"
#include "platform/core/LayerMask.h"

namespace platform {
class SceneObject;
}

class Box : public DraggableObjects::DraggableObject, public IDestructables {
public:
    DestructType Type() const override { return _destructType; }
    bool Destructed() const override { return destructed_; }
    platform::Event<> OnDestructed() const override { return onDestructed_; }
    void SetOnDestructed(platform::Event<> listeners) override {
        onDestructed_ = std::move(listeners);
    }
    // Once: the broken look, released if carried, colliders off, listeners told.
    void Destruct() override;

    bool activated() const { return _activated; }

    void Start() override;
    void Triggered(platform::Collider* other) override;
    void Describe(platform::Fields& f) override;

protected:
    // Colliders on these layers do not wake the box.
    platform::LayerMask _obstacleLayer;
    platform::Ref<platform::Collider> _trigger;
    platform::Ref<platform::SceneObject> _destructedVersion;
    platform::Ref<platform::SceneObject> _wholeVersion;
    DestructType _destructType = DestructType::Draggable;
    // Woken (made dynamic), or dynamic from the start.
    bool _activated = false;

private:
    bool destructed_ = false;
    platform::Event<> onDestructed_;
};
