/*
 * Returns the frame clock to its starting values, and registers that with StaticState.
 */
#include "platform/core/Time.h"

#include "platform/core/StaticState.h"

namespace platform {

void Time::Reset() {
    deltaTime = unscaledDeltaTime = 0;
    time = unscaledTime = fixedTime = 0;
    // Repeats the initialiser in the header, so the two have to change together.
    fixedDeltaTime = 0.02f;
    timeScale = 1;
    frameCount = fixedStepCount = 0;
    inFixedStep = false;
}

static StaticReset s_timeReset{&Time::Reset};

}  // namespace platform
