#pragma once
// A carriable object that destroys the destructible things it touches, by
// the type rule (an obstacle breaker breaks obstacles, and so on).

#include "draggables/DraggableObject.h"
#include "obstacles/ObstacleContracts.h"

class DestructableObject : public DraggableObjects::DraggableObject, public IDestructing {
public:
    DestructType Type() const override { return _destructType; }
    // Destroys `target` when the type rule allows and the object is armed.
    void Destruct(IDestructables* target) override;

    bool destructable() const { return _destructable; }

    void Triggered(platform::Collider* other) override;
    void Describe(platform::Fields& f) override;

protected:
    DestructType _destructType = DestructType::Anything;
    // Destroys what it touches only while set.
    bool _destructable = true;
};
