#pragma once
// What several benchmarks share: a hidden offscreen window for the drawing
// benches, and a shipped level played as the current one, the way
// verify-levels plays it.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>

#include "game/GameManager.h"
#include "game/PlayerData.h"
#include "levels/GameSettings.h"
#include "levels/LevelInfoSO.h"
#include "levels/LoaderManager.h"
#include "levels/VerifyLevels.h"
#include "platform/app/Runtime.h"
#include "platform/app/Window.h"
#include "player/GameCore.h"

namespace bench {

// A hidden window on SDL's offscreen driver without vsync; on failure the
// benchmark is skipped with the reason and the result is empty.
inline std::unique_ptr<platform::Window> OpenBenchWindow(benchmark::State& state) {
    std::string error;
    platform::Window::Options options;
    options.hidden = true;
    options.offscreen = true;
    options.vsync = false;
    std::unique_ptr<platform::Window> window = platform::Window::Open(options, error);
    if (!window) state.SkipWithError(error.c_str());
    return window;
}

// Makes the catalogue level named `level` (its template's name, "Level07")
// the one the runtime will play; false when the catalogue has no such level.
inline bool ChooseLevel(platform::Runtime& runtime, const std::string& level) {
    auto* settings = runtime.content().LoadAsset<GameSettings>("assets/GameSettings.json");
    auto* loader =
        runtime.content().LoadAsset<core::loading::LoaderManager>("assets/LoaderManager.json");
    if (!settings || !loader) return false;
    for (int i = 0; i < loader->totalLevels(); ++i) {
        LevelInfoSO* info = loader->GetLevelInfo(i);
        if (info && info->levelPrefab() &&
            std::filesystem::path(info->levelPrefab()->path()).stem() == level) {
            settings->isTestingMode = true;
            settings->indexTestLevel = i;
            return true;
        }
    }
    return false;
}

// Starts the runtime, waits until the player is placed and the level has
// slid in, lets it settle for `settleFrames` and presses start.
inline void StartPlaying(platform::Runtime& runtime, int settleFrames) {
    runtime.Start();
    runtime.RunUntil(levels::PlayerPlaced, 600);
    runtime.RunFrames(settleFrames);
    if (GameManager* gm = PlayerData::gameManager.get()) gm->StartGame();
}

}  // namespace bench
