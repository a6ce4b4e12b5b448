#pragma once
// Base of every collider. Contact reports hand the other collider to the
// behaviours on both sides.

#include "platform/core/Component.h"

namespace platform {

class Collider : public Behaviour {
public:
    // A trigger reports overlaps and pushes nothing.
    bool isTrigger = false;
};

}  // namespace platform
