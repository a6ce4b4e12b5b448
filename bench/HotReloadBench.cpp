// Hot reload, headless: one look at the shipped content folder's stamps
// (paid every poll interval while the game runs), and a level file's change
// on disk to the first frame of the level built again from it.

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <sstream>
#include <fstream>
#include <memory>

#include "BenchSupport.h"
#include "levels/GameLevel.h"
#include "levels/LevelsManager.h"
#include "platform/app/HotReload.h"
#include "platform/app/Runtime.h"
#include "platform/core/JsonRead.h"
#include "platform/core/Log.h"
#include "platform/core/StaticState.h"
#include "platform/scene/ContentWatcher.h"

using namespace platform;

namespace {

namespace fs = std::filesystem;

void BM_ContentPoll(benchmark::State& state) {
    ContentWatcher watcher(GLOOP_BENCH_CONTENT_DIR);
    for (auto _ : state)
        benchmark::DoNotOptimize(watcher.Poll());
    state.counters["files"] = static_cast<double>(watcher.fileCount());
}
BENCHMARK(BM_ContentPoll)->Unit(benchmark::kMicrosecond);

// A copy of the shipped content, played from a fresh save (level 1).
struct CopiedGame {
    fs::path dir = fs::temp_directory_path() / ("gloop-reload-bench-" + std::to_string(::getpid()));
    std::unique_ptr<Runtime> runtime;
    HotReload* hot = nullptr;

    CopiedGame() {
        StaticState::ResetAll();
        Log::SetEcho(false);
        fs::remove_all(dir);
        fs::create_directories(dir / "data");
        fs::copy(GLOOP_BENCH_CONTENT_DIR, dir / "content", fs::copy_options::recursive);
        runtime = std::make_unique<Runtime>(
            Runtime::Options{dir / "content", dir / "data", 1, 1.0f / 60, false});
        bench::StartPlaying(*runtime, 60);
        hot = HotReload::Install(*runtime);
        // The watcher looks only when the benchmark says so.
        hot->restartOnChange = false;
    }
    ~CopiedGame() {
        runtime.reset();
        fs::remove_all(dir);
    }
};

// Writes `text` to `file` as an editor saves (a temporary file renamed over
// it), has the hot reload look, and runs frames until the level built from
// the new content is in the world: the frames it took are added to `frames`.
void ReloadOnce(CopiedGame& game, const fs::path& file, const std::string& text, int& frames) {
    std::ofstream(file.string() + ".tmp") << text;
    fs::rename(file.string() + ".tmp", file);
    const int before = core::level::LevelsManager::currentLevel()->GetInstanceID();
    game.hot->Apply(game.hot->watcher().Poll());
    do {
        game.runtime->Frame();
        ++frames;
    } while (!core::level::LevelsManager::currentLevel() ||
             core::level::LevelsManager::currentLevel()->GetInstanceID() == before);
}

void BM_LevelReload(benchmark::State& state) {
    CopiedGame game;
    const fs::path file = game.dir / "content/templates/levels/Level01.json";
    std::ifstream in(file);
    Json level = Json::parse(in);
    int frames = 0;
    for (auto _ : state) {
        // A wall moved by a little.
        for (Json& o : level["objects"])
            if (o["id"] == "wall0")
                o["position"][0] = o["position"][0].get<float>() == 0 ? 0.25 : 0;
        ReloadOnce(game, file, level.dump(1), frames);
        state.PauseTiming();
        // The old level slides away before the next change.
        game.runtime->RunFrames(120);
        state.ResumeTiming();
    }
    state.counters["frames"] = benchmark::Counter(frames, benchmark::Counter::kAvgIterations);
    // The poll's share, on top of the measured reload: a change waits for
    // the next look, half an interval on average and a whole one at worst.
    state.counters["poll_wait_mean_ms"] = HotReload::kPollSeconds * 1000 / 2;
    state.counters["poll_wait_max_ms"] = HotReload::kPollSeconds * 1000;
}
BENCHMARK(BM_LevelReload)->Unit(benchmark::kMillisecond);

// A device's template changed: checked alone, then in every file that
// places it (the gate: nine levels), swapped in, the level restarted.
void BM_DeviceReload(benchmark::State& state) {
    CopiedGame game;
    const fs::path file = game.dir / "content/templates/devices/Gate.json";
    std::ifstream in(file);
    Json gate = Json::parse(in);
    int placing = 0;
    for (const auto& entry : fs::directory_iterator(game.dir / "content/templates/levels")) {
        std::ifstream level(entry.path());
        std::stringstream text;
        text << level.rdbuf();
        placing += text.str().find("templates/devices/Gate.json") != std::string::npos;
    }
    int frames = 0;
    for (auto _ : state) {
        // The gate a little faster, or back.
        for (Json& c : gate["objects"][0]["components"])
            if (c.contains("moveSpeed"))
                c["moveSpeed"] = c["moveSpeed"].get<float>() == 1.25f ? 1.5 : 1.25;
        ReloadOnce(game, file, gate.dump(1), frames);
        state.PauseTiming();
        game.runtime->RunFrames(120);
        state.ResumeTiming();
    }
    state.counters["frames"] = benchmark::Counter(frames, benchmark::Counter::kAvgIterations);
    state.counters["levels_placing"] = placing;
}
BENCHMARK(BM_DeviceReload)->Unit(benchmark::kMillisecond);

}  // namespace
