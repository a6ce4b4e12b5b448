#pragma once
// The states of a ball.

#include <array>
#include <cstdint>

#include "platform/core/Fields.h"

enum class BallState : int32_t {
    MidAir = 0,      // free: a dynamic body under gravity
    Picked = 1,      // dragged by the player toward needPosition
    Sticked = 2,     // held on a wall: a kinematic body
    Finish = 3,      // gliding to the finish position
    Recovering = 4,  // hit by damage: shrinking and regrowing, no collisions
    Grab = 5,        // dragged while carrying a draggable object
    Attached = 6,    // held by a valve
};
constexpr std::array<platform::EnumMember, 7> MembersOf(BallState) {
    return {{{"MidAir", 0},
             {"Picked", 1},
             {"Sticked", 2},
             {"Finish", 3},
             {"Recovering", 4},
             {"Grab", 5},
             {"Attached", 6}}};
}
