/*
 * Changes an environment variable for a scope and measures what the device thread mixes:
 * ListenToMix installs a tap, sleeps until it has counted enough samples or time runs out, then
 * removes it.
 */
#include "support/AudioSupport.h"

#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <mutex>

namespace testing_support {

ScopedEnv::ScopedEnv(const char* name, const char* value) : name_(name) {
    // Copied before setenv, which may invalidate the pointer. An unset variable stays distinct
    // from an empty one.
    if (const char* old = std::getenv(name)) old_ = old;
    setenv(name, value, 1);
}

ScopedEnv::~ScopedEnv() {
    if (old_)
        setenv(name_.c_str(), old_->c_str(), 1);
    else
        unsetenv(name_.c_str());
}

Mixed ListenToMix(float seconds) {
    std::mutex mutex;
    Mixed mixed;
    // Both channels count: 0.5 seconds is 44100 samples.
    const int wanted = static_cast<int>(seconds * 44100 * 2);
    std::atomic<bool> enough = false;
    platform::Audio::SetTap([&](const int16_t* samples, int count) {
        std::lock_guard lock(mutex);
        if (mixed.samples >= wanted) return;
        for (int i = 0; i < count; ++i) {
            // Widened first, as the magnitude of -32768 does not fit in int16_t.
            const int magnitude = std::abs(static_cast<int>(samples[i]));
            mixed.peak = std::max(mixed.peak, magnitude);
            mixed.atRail += magnitude >= 32767;
        }
        mixed.samples += count;
        if (mixed.samples >= wanted) enough = true;
    });
    // Real time: the dummy device mixes at its own pace.
    const Uint64 giveUp = SDL_GetTicks64() + 3000 + static_cast<Uint64>(seconds * 2000);
    while (!enough && SDL_GetTicks64() < giveUp)
        SDL_Delay(2);
    // The tap refers to this function's locals, so it must come off before they go.
    platform::Audio::SetTap({});
    std::lock_guard lock(mutex);
    return mixed;
}

}  // namespace testing_support
