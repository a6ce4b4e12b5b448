#pragma once
// Loads the level to play when the main scene comes up, keeps it alive
// across the next scene load, and counts levels and retries for the pacing
// of interstitial advertisements.

#include "game/Containers.h"
#include "platform/core/Component.h"

class GameSettings;
namespace core::loading {
class LoaderManager;
}

namespace core::level {

class GameLevel;

class LevelsManager : public platform::Behaviour {
public:
    static constexpr int triesForInterstitial = 2;
    static int LevelsForShowInterstitial() { return 2; }
    static inline int LevelTriesCount = 0;
    static inline int LevelsWithoutInterstitial = 0;

    static loading::LoaderManager* levelLoader() { return s_levelLoader.get(); }
    static GameSettings* gameSettings() { return s_gameSettings.get(); }
    static GameLevel* currentLevel() { return s_currentLevel.get(); }
    static bool isLevelLoaded() { return s_isLevelLoaded; }

    const LevelContainer& levelContainer() const { return levelContainer_; }

    void OnEnable() override;
    void Start() override;
    void OnDestroy() override;
    void MakeLoadLevel();
    // False when it stopped early (nothing loaded, or no GameLevel on it).
    bool DefineCurrentLevel(platform::SceneObject* currentLevelGO);

    void Validate(platform::ValidationReport& report) override;
    void Describe(platform::Fields& f) override;

    // Content changed on disk and is in place: a level being played is
    // built again from its new files and started again, the way a retry
    // starts it; any other scene is loaded again.
    static void RestartForNewContent();

    static void Reset();

private:
    static inline platform::Ref<loading::LoaderManager> s_levelLoader;
    static inline platform::Ref<GameSettings> s_gameSettings;
    static inline platform::Ref<GameLevel> s_currentLevel;
    static inline bool s_isLevelLoaded = false;
    static inline int _currentLevelID = -1;

    platform::Ref<loading::LoaderManager> _levelLoader;
    platform::Ref<GameSettings> _settings;
    SceneContainer _sceneContainer;
    LevelContainer levelContainer_;
};

}  // namespace core::level

namespace core::loading {

// The loading scene's only job: load the main scene.
class LoadingView : public platform::Behaviour {
public:
    void Start() override;
    void Describe(platform::Fields& f) override;

private:
    platform::Ref<LoaderManager> _loaderManager;
};

}  // namespace core::loading
