/*
 * Passes the retry button to the canvas and requests the rewarded video for a skip; SkipLevel
 * itself changes neither panel nor level.
 */
#include "ui/PanelLose.h"

#include "ads/Rewarded.h"
#include "platform/scene/Registry.h"
#include "platform/ui/UiEvent.h"
#include "ui/MainCanvasManager.h"

namespace core::ui {

void PanelLose::ReloadScene() {
    if (MainCanvasManager* canvas = mainCanvasManager()) canvas->ReloadScene();
}

void PanelLose::SkipLevel() {
    ADSIntegration::Rewarded::Show(kLevelFailedPlacement);
}

GLOOP_REGISTER(PanelLose, "core.ui.PanelLose");
GLOOP_UI_ACTION(PanelLose, ReloadScene);
GLOOP_UI_ACTION(PanelLose, SkipLevel);

}  // namespace core::ui
