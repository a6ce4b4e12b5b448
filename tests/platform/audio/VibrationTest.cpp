// Vibration pulses: timed one after another, dropped when switched off, and
// nothing at all on a machine with no device that rumbles.

#include <SDL.h>

#include "platform/audio/Vibration.h"
#include "support/TestSupport.h"

using namespace platform;

namespace {

class VibrationTest : public testing_support::EngineTest {};

TEST_F(VibrationTest, ADoublePulseIsTwoPulsesWithAGap) {
    Vibration::DoublePulse();
    // The first starts at once; the second after the first and the gap.
    EXPECT_EQ(Vibration::pulsesStarted(), 1);
    const uint64_t now = SDL_GetTicks64();
    Vibration::Update(now + 100);
    EXPECT_EQ(Vibration::pulsesStarted(), 1);
    Vibration::Update(now + 60 + 110 + 20);
    EXPECT_EQ(Vibration::pulsesStarted(), 2);
    Vibration::Update(now + 10000);
    EXPECT_EQ(Vibration::pulsesStarted(), 2);
}

TEST_F(VibrationTest, SwitchedOffDropsWhatIsQueuedAndRefusesMore) {
    Vibration::DoublePulse();
    Vibration::SetEnabled(false);
    Vibration::Update(SDL_GetTicks64() + 10000);
    EXPECT_EQ(Vibration::pulsesStarted(), 1);
    Vibration::ShortPulse();
    EXPECT_EQ(Vibration::pulsesStarted(), 1);
    Vibration::SetEnabled(true);
    Vibration::ShortPulse();
    EXPECT_EQ(Vibration::pulsesStarted(), 2);
}

TEST_F(VibrationTest, WithoutADeviceNothingIsPlayedOrLeftWaiting) {
    // The test machines have no controller or haptic device.
    EXPECT_FALSE(Vibration::Open());
    EXPECT_FALSE(Vibration::HasDevice());
    EXPECT_TRUE(log.Contains("No vibration", false));
    Vibration::DoublePulse();
    Vibration::Update(SDL_GetTicks64() + 10000);
    EXPECT_EQ(Vibration::pulsesStarted(), 0);
    Vibration::Close();
}

}  // namespace
