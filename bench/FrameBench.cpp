// The cost of the frame loop itself: an empty frame, and a frame with 1000
// behaviours that each run an Update and one routine.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <unistd.h>

#include "platform/app/Runtime.h"
#include "platform/core/Log.h"
#include "platform/core/StaticState.h"

using namespace platform;

namespace {

// A throwaway content folder with nothing but the project settings.
struct BenchContent {
    std::filesystem::path root =
        std::filesystem::temp_directory_path() / ("gloop-bench-" + std::to_string(::getpid()));
    BenchContent() {
        std::filesystem::create_directories(root);
        std::ofstream(root / "project.json") << R"({"layers": [], "tags": ["Untagged"]})";
    }
    ~BenchContent() { std::filesystem::remove_all(root); }
};

struct Ticker : Behaviour {
    int updates = 0;
    int ticks = 0;
    void Update() override { ++updates; }
    void Start() override { StartRoutine(Tick()); }
    Routine Tick() {
        while (true) {
            co_await NextFrame{};
            ++ticks;
        }
    }
};

std::unique_ptr<Runtime> MakeRuntime(const BenchContent& content) {
    StaticState::ResetAll();
    Log::SetEcho(false);
    return std::make_unique<Runtime>(
        Runtime::Options{content.root, content.root / "data", 1, 1.0f / 60.0f, false});
}

void BM_EmptyFrame(benchmark::State& state) {
    BenchContent content;
    auto runtime = MakeRuntime(content);
    for (auto _ : state) runtime->Frame();
}
BENCHMARK(BM_EmptyFrame);

void BM_FrameWithBehaviours(benchmark::State& state) {
    BenchContent content;
    auto runtime = MakeRuntime(content);
    const int count = static_cast<int>(state.range(0));
    for (int i = 0; i < count; ++i) runtime->world().Spawn("ticker")->AddComponent<Ticker>();
    runtime->Frame();  // Start, and the routines begin
    for (auto _ : state) runtime->Frame();
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_FrameWithBehaviours)->Arg(1000);

}  // namespace

BENCHMARK_MAIN();
