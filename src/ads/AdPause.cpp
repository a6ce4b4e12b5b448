/*
 * Freezes the game under an ad and puts back what it changed. Begin stores the game's values and
 * silences it, Hold silences it again on each call and watches the timeout, and End restores. The
 * state is static, so both full-screen formats share one pause.
 */
#include "ads/AdPause.h"

#include "ads/AdsSettings.h"
#include "input/ControllerInputs.h"
#include "platform/core/Log.h"
#include "platform/core/StaticState.h"
#include "platform/core/Time.h"
#include "platform/ui/EventSystem.h"

namespace ADSIntegration {

using input::ControllerInputs;
using platform::Time;

namespace {
platform::StaticReset s_reset{&AdPause::Reset};
}

void AdPause::Begin() {
    // Unscaled time, because the scaled clock stands still at time scale 0.
    s_since = Time::unscaledTime;
    // Saving again while paused would store the pause's own 0 and false as the game's values.
    if (s_active) return;
    s_active = true;
    s_timeScale = Time::timeScale;
    s_enableInputs = ControllerInputs::enableInputs;
    Silence();
}

void AdPause::Silence() {
    Time::timeScale = 0;
    ControllerInputs::enableInputs = false;
    platform::ui::EventSystem* events = platform::ui::EventSystem::current();
    // Only an enabled system is noted, so End does not switch on one that the game itself had
    // turned off.
    if (events && events->enabled()) {
        events->SetEnabled(false);
        s_silenced.emplace_back(events);
    }
}

bool AdPause::Hold() {
    if (!s_active) return false;
    // Something set its own values under the ad (a new scene woke): those
    // are what the game wants back.
    if (Time::timeScale != 0) s_timeScale = Time::timeScale;
    // Only true is taken over: false may just be what Silence wrote.
    if (ControllerInputs::enableInputs) s_enableInputs = true;
    Silence();
    if (Time::unscaledTime - s_since > AdsSettings::current().cardTimeout) {
        platform::Log::Error(
            "An ad kept the game paused for {} s without closing; the game goes on",
            AdsSettings::current().cardTimeout);
        End();
        return true;
    }
    return false;
}

void AdPause::End() {
    if (!s_active) return;
    s_active = false;
    Time::timeScale = s_timeScale;
    ControllerInputs::enableInputs = s_enableInputs;
    for (const auto& events : s_silenced)
        if (platform::ui::EventSystem* e = events.get()) e->SetEnabled(true);
    s_silenced.clear();
}

void AdPause::Reset() {
    s_active = false;
    s_since = 0;
    s_timeScale = 1;
    s_enableInputs = false;
    s_silenced.clear();
}

}  // namespace ADSIntegration
