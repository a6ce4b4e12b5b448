// The shipped game, headless: one frame of a level in play (behaviours,
// physics, ropes, devices), by catalogue index, and a reload of the main
// scene.

#include <benchmark/benchmark.h>

#include <unistd.h>
#include <filesystem>
#include <memory>

#include "BenchSupport.h"
#include "fx/Pulse.h"
#include "fx/WorldFeedback.h"
#include "game/GameFeedback.h"
#include "game/GameManager.h"
#include "game/PlayerData.h"
#include "levels/GameSettings.h"
#include "levels/LevelInfoSO.h"
#include "levels/LoaderManager.h"
#include "levels/SolutionPlayer.h"
#include "platform/app/Runtime.h"
#include "platform/core/Log.h"
#include "platform/core/StaticState.h"
#include "platform/core/World.h"
#include "platform/rope/RopeRenderer.h"
#include "platform/scene/SceneManager.h"
#include "player/BallMover.h"
#include "player/GameCore.h"

using namespace platform;

namespace {

struct ShippedGame {
    std::filesystem::path data =
        std::filesystem::temp_directory_path() / ("gloop-game-bench-" + std::to_string(::getpid()));
    std::unique_ptr<Runtime> runtime;

    // `level`: a catalogue level's template name; empty plays the saved one.
    explicit ShippedGame(const std::string& level = "") {
        StaticState::ResetAll();
        Log::SetEcho(false);
        runtime = std::make_unique<Runtime>(
            Runtime::Options{GLOOP_BENCH_CONTENT_DIR, data, 1, 1.0f / 60, false});
        // The level is played as the current one, as verify-levels plays it.
        if (!level.empty() && !bench::ChooseLevel(*runtime, level))
            Log::Error("no level {} in the catalogue", level);
        bench::StartPlaying(*runtime, 120);
    }
    ~ShippedGame() {
        runtime.reset();
        std::filesystem::remove_all(data);
    }
};

void BM_LevelFrame(benchmark::State& state, const std::string& level) {
    ShippedGame game(level);
    for (auto _ : state)
        game.runtime->Frame();
}
// The first level, the heaviest of the carrying and unlocking ones (both
// with a claw on its own cable), and the danger and machine levels: a
// damaging beam, a saw, a belt (the heaviest of them all), the spawner and
// cannon, and the mixture.
BENCHMARK_CAPTURE(BM_LevelFrame, Level01, std::string("Level01"))->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_LevelFrame, Level15, std::string("Level15"))->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_LevelFrame, Level20, std::string("Level20"))->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_LevelFrame, Level22, std::string("Level22"))->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_LevelFrame, Level24, std::string("Level24"))->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_LevelFrame, Level28, std::string("Level28"))->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_LevelFrame, Level29, std::string("Level29"))->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_LevelFrame, Level30, std::string("Level30"))->Unit(benchmark::kMicrosecond);

// The same frame with the world effects and the rope's finish switched off
// (tubes through the bare particles, no end cuts, no pulse, no listener),
// side by side with the shipped look: what the look costs headless.
void BM_LevelFrameEffects(benchmark::State& state, const std::string& level) {
    ShippedGame game(level);
    const bool on = state.range(0) != 0;
    World& world = World::Get();
    if (!on) {
        for (rope::RopeRenderer* r : world.FindObjectsOfType<rope::RopeRenderer>()) {
            r->samplesPerSegment = 1;
            r->endsInSurfaces = false;
        }
        for (fx::Pulse* p : world.FindObjectsOfType<fx::Pulse>())
            p->SetEnabled(false);
        for (fx::WorldFeedback* f : world.FindObjectsOfType<fx::WorldFeedback>())
            f->SetEnabled(false);
    }
    state.SetLabel(on ? "effects on" : "effects off");
    for (auto _ : state)
        game.runtime->Frame();
}
BENCHMARK_CAPTURE(BM_LevelFrameEffects, Level01, std::string("Level01"))
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMicrosecond);

// A ball sticking in play, every frame: its squash and burst on top of the frame.
void BM_StickMoment(benchmark::State& state) {
    ShippedGame game("Level01");
    BallMover* ball = nullptr;
    if (GameCore* core = PlayerData::gameCore.get())
        for (const Ref<BallMover>& b : core->balls())
            if (b) ball = b.get();
    const bool raise = state.range(0) != 0;
    state.SetLabel(raise ? "a stick every frame" : "no moments");
    for (auto _ : state) {
        if (raise && ball)
            GameFeedback::Raise(FeedbackKind::BallSticked, ball->transform().position(), true,
                                ball->gameObject());
        game.runtime->Frame();
    }
}
BENCHMARK(BM_StickMoment)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// A frame of a level being played: its solution's presses, drags and waits,
// as verify-levels plays them (and as the browser test plays them by touch),
// from the start button to the win, then again from a fresh start. Beside
// BM_LevelFrame's standing level, this is the frame a player's play costs.
void BM_LevelPlayedFrame(benchmark::State& state, const std::string& level) {
    std::unique_ptr<ShippedGame> game;
    std::unique_ptr<SolutionPlayer> player;
    int plays = 0;
    auto startPlay = [&] {
        player.reset();
        game.reset();  // one runtime at a time: a new one resets the statics
        game = std::make_unique<ShippedGame>(level);
        std::string error;
        const Json* doc = game->runtime->content().Document("solutions/" + level + ".json", error);
        std::vector<std::string> problems;
        player = std::make_unique<SolutionPlayer>(doc ? SolutionPlayer::Parse(*doc, problems)
                                                      : std::vector<SolutionPlayer::Step>{});
        if (!doc || !problems.empty()) state.SkipWithError("the level's solution cannot be read");
        player->Attach(*game->runtime);
        ++plays;
    };
    startPlay();
    for (auto _ : state) {
        game->runtime->Frame();
        if (player->finished() || player->failed() || GameManager::isFinished()) {
            state.PauseTiming();
            startPlay();
            state.ResumeTiming();
        }
    }
    state.counters["plays"] = plays;
    player.reset();
}
BENCHMARK_CAPTURE(BM_LevelPlayedFrame, Level01, std::string("Level01"))
    ->Unit(benchmark::kMicrosecond);

void BM_MainSceneReload(benchmark::State& state) {
    ShippedGame game;
    for (auto _ : state) {
        game.runtime->scenes().LoadNow("Main");
        game.runtime->Frame();  // the new scene's Start and first frame
    }
}
BENCHMARK(BM_MainSceneReload)->Unit(benchmark::kMillisecond);

}  // namespace
