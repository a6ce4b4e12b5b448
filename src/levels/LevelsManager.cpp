/*
 * Brings a level into play, announces it, and counts retries and level changes. On enable it
 * adopts a level already placed in the scene when testing, or else asks the loader for one; both
 * paths meet in DefineCurrentLevel. Shared state holds the current level and the loader, so a
 * content restart can work without a manager at hand. The loading view at the end starts the main
 * scene.
 */
#include "levels/LevelsManager.h"

#include "game/GameDelegate.h"
#include "game/GameManager.h"
#include "game/PlayerData.h"
#include "levels/GameLevel.h"
#include "levels/GameSettings.h"
#include "levels/LevelInfoSO.h"
#include "levels/LoaderManager.h"
#include "platform/app/HotReload.h"
#include "platform/core/Fields.h"
#include "platform/core/Log.h"
#include "platform/core/StaticState.h"
#include "platform/core/World.h"
#include "platform/scene/Registry.h"
#include "platform/scene/SceneManager.h"

using platform::Log;

namespace core::level {

void LevelsManager::OnEnable() {
    if (GameSettings* s = _settings.get(); s && s->isTestingMode) {
        if (GameLevel* placed = platform::World::Get().FindObjectOfType<GameLevel>()) {
            s_currentLevel = placed;
            DefineCurrentLevel(placed->gameObject());
            return;
        }
    }
    MakeLoadLevel();
}

void LevelsManager::Start() {
    s_levelLoader = _levelLoader;
    // Start publishes the loader and settings in shared state; RestartForNewContent takes its
    // loader from there.
    s_gameSettings = _settings;
}

void LevelsManager::MakeLoadLevel() {
    loading::LoaderManager* loader = _levelLoader.get();
    if (!loader) {
        Log::Error("The level manager has no loader");
        return;
    }
    // Has to succeed first: it fills levelContainer_, from which the id below is read, and a
    // failed load leaves the counters untouched.
    if (!DefineCurrentLevel(loader->LoadLevel(&transform()))) return;
    const int id = levelContainer_.levelInfo ? levelContainer_.levelInfo->idLevel() : -1;
    // After a reset, loading ids 4, 4 and 5 gives LevelTriesCount 0, 1, 0 and raises
    // LevelsWithoutInterstitial by 2.
    if (id == _currentLevelID) {
        ++LevelTriesCount;
    } else {
        _currentLevelID = id;
        LevelTriesCount = 0;
        ++LevelsWithoutInterstitial;
    }
    PlayerData::currentLevel = s_currentLevel;
}

bool LevelsManager::DefineCurrentLevel(platform::SceneObject* currentLevelGO) {
    if (!currentLevelGO) {
        Log::Error("The level not found it.");
        return false;
    }
    s_isLevelLoaded = true;
    s_currentLevel = currentLevelGO->GetComponent<GameLevel>();
    // The level has to outlive the scene that loaded it, because OnDestroy still starts its hide
    // sequence.
    platform::Scenes::KeepAcrossLoads(currentLevelGO);
    GameLevel* level = s_currentLevel.get();
    if (!level) {
        Log::Info("Level Prefab not found!!");
        return false;
    }
    // Initialize hands the level its manager and scene container before listeners hear of it.
    levelContainer_ = level->Initialize(this, _sceneContainer);
    GameDelegate::InvokeOnLevelInited(level->levelContainer(), _sceneContainer);
    return true;
}

void LevelsManager::OnDestroy() {
    // HideLevel comes before the references are dropped; the level then moves away over several
    // frames and destroys its own object.
    if (GameLevel* level = PlayerData::currentLevel.get()) level->HideLevel();
    PlayerData::currentLevel.reset();
    s_currentLevel.reset();
    s_isLevelLoaded = false;
}

void LevelsManager::Validate(platform::ValidationReport& report) {
    if (!_sceneContainer.gameManager) {
        if (GameManager* gm = platform::World::Get().FindObjectOfType<GameManager>(true)) {
            // An empty game manager is filled in from the scene as well as reported; the missing
            // references below are only reported.
            _sceneContainer.gameManager = gm;
            report.Problem("_sceneContainer", "gameManager was empty; the scene's game manager goes there");
        }
    }
    if (!_levelLoader) report.Problem("_levelLoader", "the level manager needs the loader");
    if (!_settings) report.Problem("_settings", "the level manager needs the game settings");
}

void LevelsManager::Describe(platform::Fields& f) {
    f("_levelLoader", _levelLoader)("_settings", _settings)("_sceneContainer", _sceneContainer);
}

void LevelsManager::Reset() {
    LevelTriesCount = 0;
    LevelsWithoutInterstitial = 0;
    s_levelLoader.reset();
    s_gameSettings.reset();
    s_currentLevel.reset();
    s_isLevelLoaded = false;
    _currentLevelID = -1;
}

void LevelsManager::RestartForNewContent() {
    // Without a loader or a loaded level, the active scene is reloaded instead.
    if (loading::LoaderManager* loader = s_levelLoader.get(); loader && s_isLevelLoaded) {
        loader->LoadMainScene();
        return;
    }
    platform::Scenes::Load(platform::Scenes::ActiveName(), true);
}

static platform::StaticReset s_reset{&LevelsManager::Reset};
// The comma expression exists to install the hook during static initialization; the bool itself
// carries no information.
static const bool s_restartHook =
    (platform::HotReload::RestartHook() = &LevelsManager::RestartForNewContent, true);
GLOOP_REGISTER(LevelsManager, "core.level.LevelsManager");

}  // namespace core::level

namespace core::loading {

void LoadingView::Start() {
    if (LoaderManager* loader = _loaderManager.get()) loader->LoadMainScene();
}

void LoadingView::Describe(platform::Fields& f) { f("_loaderManager", _loaderManager); }

GLOOP_REGISTER(LoadingView, "core.loading.LoadingView");

}  // namespace core::loading
