#pragma once
// Base of every object a ball can pick up and carry (boxes, keys, cores,
// coins). The carrying itself arrives with the carried objects.

#include "platform/core/Component.h"

namespace DraggableObjects {

class DraggableObject : public platform::Behaviour {
public:
    ~DraggableObject() override = default;
};

}  // namespace DraggableObjects
