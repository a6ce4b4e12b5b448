/*
 * Shows the player's level number during play and passes the restart button to the canvas. The
 * number is written in Initialize, so it does not follow a later change of level until the canvas
 * initializes its panels again.
 */
#include "ui/PanelPlay.h"

#include <fmt/format.h>

#include "levels/LevelsData.h"
#include "platform/core/Fields.h"
#include "platform/scene/Registry.h"
#include "platform/scene/Validation.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiEvent.h"
#include "ui/MainCanvasManager.h"

namespace core::ui {

// Pads to two digits: 9 gives "09", 10 gives "10", and 100 keeps its three digits.
std::string PanelPlay::LevelNumberText(int playerLevel) {
    return playerLevel <= 9 ? fmt::format("0{}", playerLevel) : fmt::format("{}", playerLevel);
}

void PanelPlay::Initialize(MainCanvasManager* mainCanvas) {
    // The base call stores the canvas; without it ReloadScene would find none and do nothing.
    Panel::Initialize(mainCanvas);
    data::LevelsData* levels = _levelsData.get();
    platform::ui::Text* text = _textLevel.get();
    if (levels && text) text->text = LevelNumberText(levels->playerLevel());
}

void PanelPlay::ReloadScene() {
    if (MainCanvasManager* canvas = mainCanvasManager()) canvas->ReloadScene();
}

void PanelPlay::Validate(platform::ValidationReport& report) {
    if (!_levelsData)
        report.Problem("_levelsData", "the play panel needs the level progress asset");
    if (!_textLevel) report.Problem("_textLevel", "the play panel needs the level number text");
}

void PanelPlay::Describe(platform::Fields& f) {
    Panel::Describe(f);
    f("_levelsData", _levelsData)("_textLevel", _textLevel);
}

GLOOP_REGISTER(PanelPlay, "core.ui.PanelPlay");
GLOOP_UI_ACTION(PanelPlay, ReloadScene);

}  // namespace core::ui
