#pragma once
// The screen the game draws on: its size in pixels and whether it may dim.

namespace platform {

struct SleepTimeout {
    static constexpr int NeverSleep = -1;
    static constexpr int SystemSetting = -2;
};

struct Screen {
    static inline int width = 540;
    static inline int height = 960;
    // Read by the window: NeverSleep keeps the display awake.
    static inline int sleepTimeout = SleepTimeout::SystemSetting;
};

}  // namespace platform
