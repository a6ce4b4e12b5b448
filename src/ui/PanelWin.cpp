/*
 * Reloads the main scene through the canvas and shows an interstitial once enough levels have
 * passed without one.
 */
#include "ui/PanelWin.h"

#include "ads/Interstitial.h"
#include "levels/LevelsManager.h"
#include "platform/scene/Registry.h"
#include "platform/ui/UiEvent.h"
#include "ui/MainCanvasManager.h"

namespace core::ui {

using core::level::LevelsManager;

void PanelWin::NextLevel() {
    if (MainCanvasManager* canvas = mainCanvasManager()) canvas->ReloadScene();
    // The count is compared after the reload was requested, and returns to zero only when an ad is
    // requested.
    if (LevelsManager::LevelsWithoutInterstitial >= LevelsManager::LevelsForShowInterstitial()) {
        ADSIntegration::Interstitial::Show(kFinishLevelPlacement);
        LevelsManager::LevelsWithoutInterstitial = 0;
    }
}

GLOOP_REGISTER(PanelWin, "core.ui.PanelWin");
GLOOP_UI_ACTION(PanelWin, NextLevel);

}  // namespace core::ui
