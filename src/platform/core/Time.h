#pragma once
// The frame clock. Written by the frame loop, read by everyone.

#include <cstdint>

namespace platform {

struct Time {
    // Scaled seconds of this frame (fixedDeltaTime inside a fixed step).
    static inline float deltaTime = 0;
    static inline float unscaledDeltaTime = 0;
    // Scaled and real seconds since the run began.
    static inline double time = 0;
    static inline double unscaledTime = 0;
    // Scaled time at the current (or last) fixed step.
    static inline double fixedTime = 0;
    static inline float fixedDeltaTime = 0.02f;
    // 0 pauses gameplay: no fixed steps, no scaled waits.
    static inline float timeScale = 1;
    static inline int64_t frameCount = 0;
    static inline int64_t fixedStepCount = 0;
    static inline bool inFixedStep = false;

    static void Reset();
};

}  // namespace platform
