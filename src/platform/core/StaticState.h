#pragma once
// Process-wide state (the game's static classes, engine clocks) registers a
// reset here, so that each test can start from a clean slate.

namespace platform {

class StaticState {
public:
    using ResetFn = void (*)();
    static void Register(ResetFn fn);
    // Runs every registered reset, in registration order.
    static void ResetAll();
};

// `static StaticReset s_reset{&MyStatics::Reset};` in a source file.
struct StaticReset {
    explicit StaticReset(StaticState::ResetFn fn) { StaticState::Register(fn); }
};

}  // namespace platform
