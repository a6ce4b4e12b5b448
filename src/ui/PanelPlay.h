#pragma once
// The panel during play: the player's level number and the restart button.

#include <string>

#include "ui/Panel.h"

namespace data {
class LevelsData;
}
namespace platform::ui {
class Text;
}

namespace core::ui {

class PanelPlay : public Panel {
public:
    void Initialize(MainCanvasManager* mainCanvas) override;
    // The restart button.
    void ReloadScene();

    // 1 reads "01", 12 reads "12".
    static std::string LevelNumberText(int playerLevel);

    void Validate(platform::ValidationReport& report) override;
    void Describe(platform::Fields& f) override;

private:
    platform::Ref<data::LevelsData> _levelsData;
    platform::Ref<platform::ui::Text> _textLevel;
};

}  // namespace core::ui
