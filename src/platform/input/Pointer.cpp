/*
 * Derives the press and release edges by comparing each fed state with the one before it.
 */
#include "platform/input/Pointer.h"

#include "platform/core/StaticState.h"

namespace platform {

void Pointer::Feed(bool pressed, const Vector2& position) {
    // Read before held is overwritten below.
    const bool was = state_.held;
    state_.down = pressed && !was;
    state_.up = !pressed && was;
    state_.held = pressed;
    state_.position = position;
}

void Pointer::Reset() { state_ = {}; }

static StaticReset s_reset{&Pointer::Reset};

}  // namespace platform
