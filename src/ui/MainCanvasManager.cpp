/*
 * Drives which panel of the main canvas is visible and routes the buttons' requests to the game,
 * the scene loader and the ads. Enabling it subscribes to the win and lose events, gives each
 * panel a pointer back to the canvas and opens the menu. From then on panel changes go through
 * SwitchPanel, which tracks the visible panel in activatePanel_. Win and lose panels arrive
 * through a delayed routine, and their buttons come back here to reload the scene.
 */
#include "ui/MainCanvasManager.h"

#include "ads/Interstitial.h"
#include "game/GameDelegate.h"
#include "game/GameManager.h"
#include "game/PlayerData.h"
#include "levels/GameSettings.h"
#include "levels/LevelsManager.h"
#include "levels/LoaderManager.h"
#include "platform/core/Fields.h"
#include "platform/core/Log.h"
#include "platform/scene/Registry.h"
#include "platform/scene/Validation.h"
#include "ui/Panel.h"

namespace core::ui {

using core::level::LevelsManager;

void MainCanvasManager::OnEnable() {
    GameDelegate::onWin.Add(this, &MainCanvasManager::OnWin);
    GameDelegate::onLose.Add(this, &MainCanvasManager::OnLose);
    // Panels get the canvas before the first one is shown, because their buttons reach it through
    // that reference and do nothing while it is empty. PanelPlay also writes its level number in
    // this call.
    for (const platform::Ref<Panel>* panel : {&_menuPanel, &_playPanel, &_losePanel, &_winPanel})
        if (Panel* p = panel->get()) p->Initialize(this);
    SwitchPanel(_menuPanel.get());
}

// Every subscription goes, also those of an enable that came twice: a
// destroyed canvas must never be called.
void MainCanvasManager::OnDestroy() {
    GameDelegate::onWin.RemoveAll(this);
    GameDelegate::onLose.RemoveAll(this);
}

// Hiding comes before showing, so passing the panel that is already visible runs both its hooks
// and leaves it active. Null hides the current panel and leaves none shown.
void MainCanvasManager::SwitchPanel(Panel* nextPanel) {
    if (Panel* shown = activatePanel_.get()) shown->Hide();
    if (nextPanel) nextPanel->Show();
    activatePanel_ = nextPanel;
}

void MainCanvasManager::StartGame() {
    if (GameManager* gm = gameManager()) {
        gm->StartGame();
    } else {
        platform::Log::Error("The main canvas found no game manager to start");
    }
    // The play panel opens even when no game manager was found; the error in the log is then the
    // sign that the game did not start.
    SwitchPanel(_playPanel.get());
}

void MainCanvasManager::OnWin() {
    StartRoutine(ShowPanelAfterDelay(_winPanel));
}

void MainCanvasManager::OnLose() {
    StartRoutine(ShowPanelAfterDelay(_losePanel));
}

void MainCanvasManager::OnStart() {
    SwitchPanel(_playPanel.get());
}

void MainCanvasManager::Next() {
    ReloadScene();
}

void MainCanvasManager::ReloadScene() {
    if (core::loading::LoaderManager* loader = loaderManager()) {
        loader->LoadMainScene();
    } else {
        platform::Log::Error("The main canvas has no loader to reload the main scene");
    }
    // The load is requested before the ad. The counter is zeroed only when an ad is requested, so
    // tries below the limit carry over to the next reload.
    if (LevelsManager::LevelTriesCount >= LevelsManager::triesForInterstitial) {
        ADSIntegration::Interstitial::Show(kReplayPlacement);
        LevelsManager::LevelTriesCount = 0;
    }
}

// Game time: a paused game holds the panel back.
platform::Routine MainCanvasManager::ShowPanelAfterDelay(platform::Ref<Panel> panel) {
    // The panel reference is a by-value parameter, so the coroutine keeps its own copy across the
    // wait and resolves it only afterwards. The delay is read once, before waiting; without
    // settings it is zero seconds.
    const GameSettings* settings = _settings.get();
    co_await platform::Seconds{settings ? settings->timeAndShowWinLosePanel : 0.0f};
    SwitchPanel(panel.get());
}

GameManager* MainCanvasManager::gameManager() const {
    // A reference set on the canvas takes precedence over the registered manager.
    if (GameManager* gm = _gameManager.get()) return gm;
    return PlayerData::gameManager.get();
}

core::loading::LoaderManager* MainCanvasManager::loaderManager() const {
    if (core::loading::LoaderManager* loader = _loaderManager.get()) return loader;
    return LevelsManager::levelLoader();
}

void MainCanvasManager::Validate(platform::ValidationReport& report) {
    if (!_settings) report.Problem("_settings", "the canvas needs the game settings");
    if (!_menuPanel) report.Problem("_menuPanel", "the canvas needs its menu panel");
    if (!_playPanel) report.Problem("_playPanel", "the canvas needs its play panel");
    if (!_losePanel) report.Problem("_losePanel", "the canvas needs its lose panel");
    if (!_winPanel) report.Problem("_winPanel", "the canvas needs its win panel");
}

void MainCanvasManager::Describe(platform::Fields& f) {
    f("_gameManager", _gameManager)("_loaderManager", _loaderManager)("_settings", _settings)(
        "_menuPanel", _menuPanel)("_playPanel", _playPanel)("_losePanel", _losePanel)("_winPanel",
                                                                                      _winPanel);
}

GLOOP_REGISTER(MainCanvasManager, "core.ui.MainCanvasManager");

}  // namespace core::ui
