#pragma once
// The shared random generator. Seedable, and the same on every platform for
// the same seed (replays rely on that).

#include <cstdint>

namespace platform {

class Random {
public:
    static void InitState(uint64_t seed);
    static uint64_t seed();
    // Uniform integer in [min, max); min when max <= min.
    static int Range(int min, int max);
    // Uniform float in [min, max].
    static float Range(float min, float max);
    // Uniform float in [0, 1].
    static float value();

    static void Reset();
};

}  // namespace platform
