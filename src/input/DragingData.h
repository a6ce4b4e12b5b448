#pragma once
// One press of the primary pointer, and which phase of the pointer a query
// asks about.

#include <cstdint>

#include "platform/core/Math.h"

namespace input {

enum class MouseType : int32_t {
    Non = 0,   // held in this frame
    Down = 1,  // went down in this frame
    Up = 2,    // went up in this frame
};

// Copied by value into every drag event. The derived values read the live
// pointer when asked, so a listener that keeps a copy sees the pointer move.
struct DragingData {
    // Screen pixels, z = 0: at the press, then after each move past the dead zone.
    platform::Vector3 lastPosition{0};
    platform::Vector3 initPoint{0};

    platform::Vector3 currentPosition() const;
    platform::Vector3 daltaDrag() const { return currentPosition() - initPoint; }
    float lengthDrag() const;
    platform::Vector3 lastDeltaDrag() const { return currentPosition() - lastPosition; }
};

}  // namespace input
