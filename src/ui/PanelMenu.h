#pragma once
// The menu before a level starts: the level strip and the start button.

#include "ui/Panel.h"

namespace core::ui {

class LevelsProgress;

class PanelMenu : public Panel {
public:
    // The start button.
    void StartGame();
    void OnShowed() override;

    LevelsProgress* levelsProgress() const { return _levelsProgress.get(); }

    void Validate(platform::ValidationReport& report) override;
    void Describe(platform::Fields& f) override;

private:
    platform::Ref<LevelsProgress> _levelsProgress;
};

}  // namespace core::ui
