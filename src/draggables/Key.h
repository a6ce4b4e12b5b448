#pragma once
// A key of one colour: carried into a door of its colour it opens the door
// and is gone; anything else it touches it only bumps.

#include "draggables/DraggableObject.h"
#include "obstacles/ObstacleContracts.h"

class Key : public DraggableObjects::DraggableObject {
public:
    KeyType Type() const { return _type; }

    void Triggered(platform::Collider* other) override;
    void Describe(platform::Fields& f) override;

private:
    KeyType _type = KeyType::Gold;
};
