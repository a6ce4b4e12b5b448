// A shipped level in play, drawn in the window (SDL's offscreen driver):
// the game's frame, the scene, the canvas and the GUI pass, waited for. The
// software rasteriser's threads follow LP_NUM_THREADS from the environment.
// The arguments switch the renderer's ways on and off, so the cost of each
// is read side by side in one run: backdrop pass (1) or the backdrop quad
// through the lit shader (0), diffuse light per vertex and the highlight by
// squarings (1) or all per pixel with pow() (0),
// texture lookups only for pictures (1) or everywhere (0), and samples per
// pixel (0: no multisampling).

#include <GLES3/gl3.h>
#include <benchmark/benchmark.h>

#include <unistd.h>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "BenchSupport.h"
#include "game/GameManager.h"
#include "game/PlayerData.h"
#include "levels/GameSettings.h"
#include "levels/LevelInfoSO.h"
#include "levels/LoaderManager.h"
#include "platform/app/Runtime.h"
#include "platform/app/Window.h"
#include "platform/core/Log.h"
#include "platform/core/Screen.h"
#include "platform/core/StaticState.h"
#include "platform/render/RenderPipeline.h"
#include "platform/render/SceneRenderer.h"
#include "platform/ui/UiOverlays.h"
#include "player/GameCore.h"

using namespace platform;

namespace {

struct WindowedLevel {
    std::filesystem::path data = std::filesystem::temp_directory_path() /
                                 ("gloop-level-render-bench-" + std::to_string(::getpid()));
    std::unique_ptr<Window> window;
    std::unique_ptr<SceneRenderer> renderer;
    std::unique_ptr<Runtime> runtime;

    // The renderer's ways, as the arguments give them.
    struct Ways {
        bool backdrop = true, cheapLighting = true, textureSkip = true, programs = true;
        int samples = 0;
        bool edges = false;  // the edge smoothing pass
        bool soft = false;   // soft silhouettes on the round things
    };

    WindowedLevel(benchmark::State& state, const std::string& level, const Ways& ways) {
        window = bench::OpenBenchWindow(state);
        if (!window) return;
        renderer = std::make_unique<SceneRenderer>();
        renderer->cheapBackdrop = ways.backdrop;
        renderer->cheapLighting = ways.cheapLighting;
        renderer->sampleOnlyPictures = ways.textureSkip;
        renderer->specialisedPrograms = ways.programs;
        renderer->samples = ways.samples;
        renderer->edgeSmoothing = ways.edges;
        renderer->softSilhouettes = ways.soft;
        StaticState::ResetAll();
        Log::SetEcho(false);
        runtime = std::make_unique<Runtime>(
            Runtime::Options{GLOOP_BENCH_CONTENT_DIR, data, 1, 1.0f / 60, false});
        Screen::width = window->pixelWidth();
        Screen::height = window->pixelHeight();
        // Played as the current level, as verify-levels plays it.
        if (!bench::ChooseLevel(*runtime, level)) {
            state.SkipWithError(("no level " + level + " in the catalogue").c_str());
            return;
        }
        bench::StartPlaying(*runtime, 100);
        // Drawn from here on (the way in runs headless, for speed).
        runtime->hooks().render = [this] {
            const auto start = std::chrono::steady_clock::now();
            renderer->Render(runtime->world(), window->pixelWidth(), window->pixelHeight());
            glFinish();
            sceneMs =
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                    .count();
        };
        // Every mesh on the GPU before the timing starts.
        for (int i = 0; i < 20; ++i)
            Frame();
    }
    ~WindowedLevel() {
        runtime.reset();
        ui::UiOverlays::Shutdown();
        renderer.reset();
        window.reset();
        std::filesystem::remove_all(data);
    }
    void Frame() {
        runtime->Frame();
        const auto start = std::chrono::steady_clock::now();
        RenderPipeline::DrawOverlays(window->pixelWidth(), window->pixelHeight());
        glFinish();
        const auto drawn = std::chrono::steady_clock::now();
        window->SwapBuffers();
        // Wait for the rasteriser so the time is the drawing's, not the queue's.
        glFinish();
        overlayMs = std::chrono::duration<double, std::milli>(drawn - start).count();
        swapMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - drawn)
                     .count();
    }
    // The last frame's parts: the scene, the canvas and GUI passes, the swap.
    double sceneMs = 0, overlayMs = 0, swapMs = 0;
};

void TimeFrames(benchmark::State& state, const std::string& level,
                const WindowedLevel::Ways& ways) {
    WindowedLevel game(state, level, ways);
    if (!game.runtime) return;
    std::vector<double> ms;
    double scene = 0, overlays = 0, swap = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        game.Frame();
        ms.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                .count());
        scene += game.sceneMs;
        overlays += game.overlayMs;
        swap += game.swapMs;
    }
    const double n = static_cast<double>(std::max<size_t>(1, ms.size()));
    state.counters["scene_ms"] = scene / n;
    state.counters["overlay_ms"] = overlays / n;
    state.counters["swap_ms"] = swap / n;
    std::sort(ms.begin(), ms.end());
    const auto at = [&](double p) { return ms[std::min(ms.size() - 1, size_t(p * ms.size()))]; };
    state.counters["p50_ms"] = at(0.5);
    state.counters["p95_ms"] = at(0.95);
    state.counters["fps"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["draws"] = game.renderer->stats().drawCalls;
    state.counters["triangles"] = game.renderer->stats().triangles;
    state.counters["soft_edged"] = game.renderer->stats().softEdged;
    const char* threads = std::getenv("LP_NUM_THREADS");
    state.SetLabel(std::string("LP_NUM_THREADS=") + (threads ? threads : "(all)"));
}

void BM_LevelInWindow(benchmark::State& state, const std::string& level) {
    WindowedLevel::Ways ways;
    ways.backdrop = state.range(0) != 0;
    ways.cheapLighting = state.range(1) != 0;
    ways.textureSkip = state.range(2) != 0;
    ways.samples = static_cast<int>(state.range(3));
    ways.programs = state.range(4) != 0;
    TimeFrames(state, level, ways);
}

// Backdrop pass, cheap lighting, lookups only for pictures, samples:
// everything old, each change on its own, and the new ways together with
// and without multisampling.
void Variants(benchmark::internal::Benchmark* b) {
    b->ArgNames({"backdrop", "cheaplight", "texskip", "msaa", "programs"});
    for (const auto& args : std::vector<std::vector<int64_t>>{{0, 0, 0, 0, 0},
                                                              {1, 0, 0, 0, 0},
                                                              {0, 1, 0, 0, 0},
                                                              {0, 0, 1, 0, 0},
                                                              {1, 1, 1, 0, 0},
                                                              {1, 1, 1, 0, 1},
                                                              {1, 1, 1, 2, 1},
                                                              {1, 1, 1, 4, 1}})
        b->Args(args);
    b->Unit(benchmark::kMillisecond)->UseRealTime();
}
// The first level, and the heaviest one to draw.
BENCHMARK_CAPTURE(BM_LevelInWindow, Level01, std::string("Level01"))->Apply(Variants);
BENCHMARK_CAPTURE(BM_LevelInWindow, Level28, std::string("Level28"))->Apply(Variants);
BENCHMARK_CAPTURE(BM_LevelInWindow, Level29, std::string("Level29"))->Apply(Variants);
BENCHMARK_CAPTURE(BM_LevelInWindow, Level30, std::string("Level30"))->Apply(Variants);

// Every shipped level the way the game draws it, to find the heaviest:
// filter on BM_EveryLevel and keep the runs short.
const bool everyLevel = [] {
    for (int i = 1; i <= 30; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "Level%02d", i);
        benchmark::RegisterBenchmark((std::string("BM_EveryLevel/") + name).c_str(),
                                     [level = std::string(name)](benchmark::State& state) {
                                         WindowedLevel::Ways ways;
                                         ways.programs = state.range(0) != 0;
                                         ways.edges = state.range(1) != 0;
                                         ways.soft = state.range(2) != 0;
                                         TimeFrames(state, level, ways);
                                     })
            ->ArgNames({"programs", "edges", "soft"})
            ->Args({0, 0, 0})
            ->Args({1, 0, 0})
            ->Args({1, 1, 0})
            ->Args({1, 0, 1})
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
    }
    return true;
}();

// Smooth edges side by side, the way the game draws otherwise: none (0),
// the edge smoothing pass (1), 2 or 4 samples per pixel, or the soft
// silhouettes of the round things (3).
void BM_Smoothing(benchmark::State& state, const std::string& level) {
    WindowedLevel::Ways ways;
    ways.edges = state.range(0) == 1;
    ways.soft = state.range(0) == 3;
    ways.samples =
        state.range(0) == 2 || state.range(0) == 4 ? static_cast<int>(state.range(0)) : 0;
    TimeFrames(state, level, ways);
}
void SmoothingWays(benchmark::internal::Benchmark* b) {
    b->ArgName("smoothing")->Arg(0)->Arg(3)->Arg(1)->Arg(2)->Arg(4);
    b->Unit(benchmark::kMillisecond)->UseRealTime();
}
BENCHMARK_CAPTURE(BM_Smoothing, Level01, std::string("Level01"))->Apply(SmoothingWays);
BENCHMARK_CAPTURE(BM_Smoothing, Level28, std::string("Level28"))->Apply(SmoothingWays);
BENCHMARK_CAPTURE(BM_Smoothing, Level29, std::string("Level29"))->Apply(SmoothingWays);
BENCHMARK_CAPTURE(BM_Smoothing, Level30, std::string("Level30"))->Apply(SmoothingWays);

// Where a level's frame goes: every draw waited for and timed on its own,
// the dearest ones printed (mean ms per frame) when the run ends. The waits
// make the frame slower than it is; the shares are what to read.
void BM_LevelDrawTimes(benchmark::State& state, const std::string& level) {
    WindowedLevel::Ways ways;
    ways.edges = true;
    WindowedLevel game(state, level, ways);
    if (!game.runtime) return;
    std::vector<SceneRenderer::DrawTime> times;
    game.renderer->drawTimes = &times;
    std::map<std::string, std::pair<double, int>> total;  // ms and instances, summed
    double all = 0;
    for (auto _ : state) {
        times.clear();
        game.Frame();
        for (const auto& t : times) {
            auto& [ms, instances] = total[t.what];
            ms += t.ms;
            instances += t.instances;
            all += t.ms;
        }
    }
    game.renderer->drawTimes = nullptr;
    const double n = static_cast<double>(std::max<int64_t>(1, state.iterations()));
    std::vector<std::pair<double, std::string>> order;
    for (const auto& [what, sum] : total)
        order.push_back({sum.first / n, what + " x" + std::to_string(int(sum.second / n))});
    std::sort(order.rbegin(), order.rend());
    std::fprintf(stderr, "%s: %.2f ms of timed draws per frame\n", level.c_str(), all / n);
    for (size_t i = 0; i < std::min<size_t>(order.size(), 25); ++i)
        std::fprintf(stderr, "  %6.3f ms  %s\n", order[i].first, order[i].second.c_str());
    state.counters["timed_ms"] = all / n;
    state.counters["scene_ms"] = game.sceneMs;
}
BENCHMARK_CAPTURE(BM_LevelDrawTimes, Level29, std::string("Level29"))
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
