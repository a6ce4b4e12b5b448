#pragma once
// The primary pointer: button 0 and its position in screen pixels (origin
// bottom left, y up). Fed once per frame by a source: the window (mouse and
// first touch), or a scripted timeline for tests, solutions and replays.

#include <cstdint>

#include "platform/core/Math.h"

namespace platform {

struct PointerState {
    bool down = false;  // went down this frame
    bool held = false;  // is down this frame (also the frame it went down)
    bool up = false;    // went up this frame
    Vector2 position{0};
};

class Pointer {
public:
    // What the sources report for the frame about to run: the button is
    // pressed or not, and where the pointer is. Down/up edges are derived.
    static void Feed(bool pressed, const Vector2& position);
    static const PointerState& state() { return state_; }
    static bool GetButtonDown() { return state_.down; }
    static bool GetButton() { return state_.held; }
    static bool GetButtonUp() { return state_.up; }
    static Vector2 position() { return state_.position; }
    static Vector3 position3() { return Vector3(state_.position, 0); }

    static void Reset();

private:
    static inline PointerState state_{};
};

}  // namespace platform
