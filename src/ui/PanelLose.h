#pragma once
// The panel after a lost level: retry, or skip the level for a rewarded video.

#include "ui/Panel.h"

namespace core::ui {

class PanelLose : public Panel {
public:
    static constexpr const char* kLevelFailedPlacement = "ad_on_level_failed";

    // The retry button.
    void ReloadScene();
    // The skip button. Only a paid-out video skips: the ad adapter then
    // skips the level and the win panel follows as for a win.
    void SkipLevel();
};

}  // namespace core::ui
