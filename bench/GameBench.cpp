// The shipped game, headless: one frame of a level in play (behaviours,
// physics, ropes, devices), by catalogue index, and a reload of the main
// scene.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <unistd.h>

#include "game/GameManager.h"
#include "game/PlayerData.h"
#include "levels/GameSettings.h"
#include "platform/app/Runtime.h"
#include "platform/core/Log.h"
#include "platform/core/StaticState.h"
#include "platform/scene/SceneManager.h"
#include "player/GameCore.h"

using namespace platform;

namespace {

struct ShippedGame {
    std::filesystem::path data =
        std::filesystem::temp_directory_path() / ("gloop-game-bench-" + std::to_string(::getpid()));
    std::unique_ptr<Runtime> runtime;

    explicit ShippedGame(int level = 0) {
        StaticState::ResetAll();
        Log::SetEcho(false);
        runtime = std::make_unique<Runtime>(Runtime::Options{GLOOP_BENCH_CONTENT_DIR, data, 1, 1.0f / 60, false});
        // The level is played as the current one, as verify-levels plays it.
        if (auto* settings = runtime->content().LoadAsset<GameSettings>("assets/GameSettings.json")) {
            settings->isTestingMode = true;
            settings->indexTestLevel = level;
        }
        runtime->Start();
        // Until the player is placed and settled, then play.
        runtime->RunUntil([] { return PlayerData::gameCore && !PlayerData::gameCore->balls().empty() &&
                                      !PlayerData::switchingLevel; },
                          600);
        runtime->RunFrames(120);
        if (GameManager* gm = PlayerData::gameManager.get()) gm->StartGame();
    }
    ~ShippedGame() {
        runtime.reset();
        std::filesystem::remove_all(data);
    }
};

void BM_LevelFrame(benchmark::State& state) {
    ShippedGame game(static_cast<int>(state.range(0)));
    for (auto _ : state) game.runtime->Frame();
}
// The first level, and the heaviest of the carrying and unlocking ones.
BENCHMARK(BM_LevelFrame)->Arg(0)->Arg(10)->Unit(benchmark::kMicrosecond);

void BM_MainSceneReload(benchmark::State& state) {
    ShippedGame game;
    for (auto _ : state) {
        game.runtime->scenes().LoadNow("Main");
        game.runtime->Frame();  // the new scene's Start and first frame
    }
}
BENCHMARK(BM_MainSceneReload)->Unit(benchmark::kMillisecond);

}  // namespace
