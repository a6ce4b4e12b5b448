#pragma once
// Sound tests run on SDL's "dummy" audio driver: a real device thread that
// mixes in real time and throws the result away, which the tests read
// through the mixer's post-mix tap.

#include <cstdint>
#include <optional>
#include <string>

#include "platform/audio/Audio.h"
#include "support/TestSupport.h"

namespace testing_support {

// Sets an environment variable for the test's length.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value);
    ~ScopedEnv();
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    std::string name_;
    std::optional<std::string> old_;
};

// What the device mixed over a stretch of its output.
struct Mixed {
    int samples = 0;  // interleaved, both channels
    int peak = 0;     // largest |sample|
    int atRail = 0;   // samples at full scale (a clipped mix)
};

// Reads the device's next `seconds` of output (waiting for it in real time;
// a device that stops delivering ends the wait after a few seconds).
Mixed ListenToMix(float seconds);

// Each test opens its own dummy device (closed by the statics' reset).
class DummyAudioTest : public EngineTest {
protected:
    DummyAudioTest() : driver_("SDL_AUDIODRIVER", "dummy") {}
    bool OpenAudio(int voices = 16) {
        platform::Audio::Options options;
        options.voices = voices;
        options.bufferFrames = 512;
        return platform::Audio::Open(options);
    }
    ~DummyAudioTest() override { platform::Audio::Close(); }

private:
    ScopedEnv driver_;
};

}  // namespace testing_support
