/*
 * Keeps one process-wide generator state that all the static methods share. The seed is expanded
 * into four state words, and each draw goes through Next, which advances them, so the order of
 * calls decides the numbers. The state is seeded during static initialisation and again when
 * StaticState runs its resets.
 */
#include "platform/core/Random.h"

#include "platform/core/StaticState.h"

namespace platform {

namespace {
constexpr uint64_t kDefaultSeed = 0x6c6f6f70u;  // any fixed value

struct State {
    uint64_t seed = kDefaultSeed;
    uint64_t s[4] = {};
} g;

// Takes the counter by reference: each call moves x on, so InitState gets a different word each
// time.
uint64_t SplitMix(uint64_t& x) {
    uint64_t z = (x += 0x9e3779b97f4a7c15ull);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
    return z ^ (z >> 31);
}

// k must lie between 1 and 63, since a shift by 64 is undefined.
uint64_t Rotl(uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }

// xoshiro256**
uint64_t Next() {
    const uint64_t result = Rotl(g.s[1] * 5, 7) * 9;
    // Taken before s[1] changes below; the order of these steps is part of the sequence a seed
    // gives.
    const uint64_t t = g.s[1] << 17;
    g.s[2] ^= g.s[0];
    g.s[3] ^= g.s[1];
    g.s[1] ^= g.s[2];
    g.s[0] ^= g.s[3];
    g.s[2] ^= t;
    g.s[3] = Rotl(g.s[3], 45);
    return result;
}

struct Init {
    Init() { Random::InitState(kDefaultSeed); }
} s_init;
}  // namespace

void Random::InitState(uint64_t seed) {
    g.seed = seed;
    uint64_t x = seed;
    // Four different counters give four different words, so the state is never all zero, from
    // which Next could not leave.
    for (auto& word : g.s) word = SplitMix(x);
}

uint64_t Random::seed() { return g.seed; }

int Random::Range(int min, int max) {
    if (max <= min) return min;
    // Widened first, as max - min can overflow an int. For Range(3, 6) the span is 3, r % 3 gives
    // 0 to 2, and the result is 3 to 5.
    const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(max) - min);
    // Rejection sampling keeps every value equally likely.
    const uint64_t limit = UINT64_MAX - UINT64_MAX % span;
    uint64_t r;
    do {
        // The limit is a multiple of span. With span 6 the top four of the 2^64 values are drawn
        // again, which would otherwise favour small remainders.
        r = Next();
    } while (r >= limit);
    return static_cast<int>(min + static_cast<int64_t>(r % span));
}

float Random::value() {
    // 24 random bits over [0, 1], both ends reachable.
    return static_cast<float>(Next() >> 40) / static_cast<float>((1u << 24) - 1);
}

float Random::Range(float min, float max) { return min + (max - min) * value(); }

void Random::Reset() { InitState(kDefaultSeed); }

static StaticReset s_randomReset{&Random::Reset};

}  // namespace platform
