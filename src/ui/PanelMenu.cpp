/*
 * Starts the game through the canvas and has the level strip built when the menu appears. The
 * strip waits for OnShowed, not Initialize, so its cells are created after the menu's object was
 * activated.
 */
#include "ui/PanelMenu.h"

#include "platform/core/Fields.h"
#include "platform/scene/Registry.h"
#include "platform/scene/Validation.h"
#include "platform/ui/UiEvent.h"
#include "ui/LevelsProgress.h"
#include "ui/MainCanvasManager.h"

namespace core::ui {

void PanelMenu::StartGame() {
    if (MainCanvasManager* canvas = mainCanvasManager()) canvas->StartGame();
}

// The strip builds itself once; showing the menu again changes nothing.
void PanelMenu::OnShowed() {
    if (LevelsProgress* progress = _levelsProgress.get()) progress->Initialize();
}

void PanelMenu::Validate(platform::ValidationReport& report) {
    if (!_levelsProgress) report.Problem("_levelsProgress", "the menu needs its level strip");
}

void PanelMenu::Describe(platform::Fields& f) {
    // The base call adds the canvas reference, which would otherwise be missing from this panel's
    // fields.
    Panel::Describe(f);
    f("_levelsProgress", _levelsProgress);
}

GLOOP_REGISTER(PanelMenu, "core.ui.PanelMenu");
GLOOP_UI_ACTION(PanelMenu, StartGame);

}  // namespace core::ui
