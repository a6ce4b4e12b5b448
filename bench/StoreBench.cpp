// The store screen of the shipped game, headless, with the player placed
// behind the menu: opening it (the default page shown and the frame it
// appears on) and building it (the screen instantiated under the canvas,
// twelve cards made on its first frame).

#include <benchmark/benchmark.h>

#include <unistd.h>
#include <filesystem>
#include <memory>

#include "game/PlayerData.h"
#include "levels/VerifyLevels.h"
#include "platform/app/Runtime.h"
#include "platform/core/Log.h"
#include "platform/core/StaticState.h"
#include "platform/scene/SceneBuilder.h"
#include "platform/ui/Canvas.h"
#include "player/GameCore.h"
#include "store/MarketViewPanel.h"

using namespace platform;

namespace {

// Brings the shipped game up to a running menu, so that a benchmark times only the store screen.
// Both benchmarks construct it before their loop, look up what they need in its world, then
// alternate a timed step and frame with an untimed undo and frame. The pointers they look up must
// not outlive it.
struct ShippedMenu {
    std::filesystem::path data = std::filesystem::temp_directory_path() /
                                 ("gloop-store-bench-" + std::to_string(::getpid()));
    std::unique_ptr<Runtime> runtime;

    ShippedMenu() {
        StaticState::ResetAll();
        Log::SetEcho(false);
        runtime = std::make_unique<Runtime>(
            Runtime::Options{GLOOP_BENCH_CONTENT_DIR, data, 1, 1.0f / 60, false});
        runtime->Start();
        runtime->RunUntil(levels::PlayerPlaced, 600);
        runtime->RunFrames(60);
    }
    ~ShippedMenu() {
        // The runtime goes before its data folder, so anything it still writes while closing is
        // removed too.
        runtime.reset();
        std::filesystem::remove_all(data);
    }
    store::MarketViewPanel* market() const {
        return runtime->world().FindObjectOfType<store::MarketViewPanel>();
    }
};

// Goal: at most 5 ms.
void BM_StoreScreenOpen(benchmark::State& state) {
    ShippedMenu menu;
    store::MarketViewPanel* market = menu.market();
    if (!market) {
        state.SkipWithError("no store screen in the shipped canvas");
        return;
    }
    for (auto _ : state) {
        market->Show();
        menu.runtime->Frame();
        // The screen is closed off the clock, so the next Show has a hidden screen to open.
        state.PauseTiming();
        market->Hide();
        menu.runtime->Frame();
        state.ResumeTiming();
    }
}
// In this unit the 5 ms goal reads as 5000.
BENCHMARK(BM_StoreScreenOpen)->Unit(benchmark::kMicrosecond);

void BM_StoreScreenBuild(benchmark::State& state) {
    ShippedMenu menu;
    std::string error;
    // Loaded once ahead of the loop, so fetching the template is not part of the build time.
    Template* screen = menu.runtime->content().LoadTemplate("templates/ui/StoreScreen.json", error);
    ui::Canvas* canvas = menu.runtime->world().FindObjectOfType<ui::Canvas>();
    if (!screen || !canvas) {
        state.SkipWithError("no store screen template or canvas");
        return;
    }
    for (auto _ : state) {
        SceneObject* built = Instantiate(screen, &canvas->transform());
        menu.runtime->Frame();
        state.PauseTiming();
        // Without this, built screens would pile up under the canvas and weigh on later frames.
        menu.runtime->world().DestroyImmediate(built);
        menu.runtime->Frame();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_StoreScreenBuild)->Unit(benchmark::kMicrosecond);

}  // namespace
