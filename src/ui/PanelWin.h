#pragma once
// The panel after a won (or skipped) level: the next button.

#include "ui/Panel.h"

namespace core::ui {

class PanelWin : public Panel {
public:
    static constexpr const char* kFinishLevelPlacement = "ad_on_finish_level";

    // The next button: reload into the next level, then pace the
    // finish-level interstitial by the new levels loaded since the last one.
    void NextLevel();
};

}  // namespace core::ui
