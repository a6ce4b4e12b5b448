#pragma once
// The game stands still while an ad is on screen: time scale 0, the
// player's pointer and the canvases' buttons off. Whatever the game had is
// given back when the ad closes, fails, or outstays its timeout; a scene
// loaded under the ad (next level) is held too and gets its own values back.

#include <vector>

#include "platform/core/Object.h"

namespace platform::ui {
class EventSystem;
}

namespace ADSIntegration {

class AdPause {
public:
    // Pauses the game for an ad; a second Begin while paused only restarts
    // the timeout.
    static void Begin();
    // Every frame while paused: keeps the pause against a scene that set its
    // own values meanwhile (remembering them for the restore), and ends it
    // once the ad has outstayed `cardTimeout` real seconds. True on timeout.
    static bool Hold();
    // Gives back what the game had; nothing when not paused.
    static void End();
    static bool active() { return s_active; }

    static void Reset();

private:
    static void Silence();

    static inline bool s_active = false;
    static inline double s_since = 0;
    static inline float s_timeScale = 1;
    static inline bool s_enableInputs = false;
    static inline std::vector<platform::Ref<platform::ui::EventSystem>> s_silenced;
};

}  // namespace ADSIntegration
