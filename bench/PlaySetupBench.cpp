// What every play of verify-levels pays besides the play itself: a runtime
// over the shipped content, the catalogue read, the main scene and its level
// built, and all of it torn down again. Argument 1 shares parsed documents
// between runtimes, 0 parses every file again.

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>

#include "BenchSupport.h"
#include "platform/app/Runtime.h"
#include "platform/core/Log.h"
#include "platform/core/StaticState.h"
#include "platform/scene/Content.h"

using namespace platform;

namespace {

void BM_PlaySetup(benchmark::State& state) {
    const bool shared = state.range(0) != 0;
    state.SetLabel(shared ? "documents shared" : "parsed afresh");
    Content::SetSharedLoading(shared);
    const std::filesystem::path data = std::filesystem::temp_directory_path() /
                                       ("gloop-setup-bench-" + std::to_string(::getpid()));
    Log::SetEcho(false);
    for (auto _ : state) {
        StaticState::ResetAll();
        Runtime runtime(Runtime::Options{GLOOP_BENCH_CONTENT_DIR, data, 1, 1.0f / 60, false});
        if (!bench::ChooseLevel(runtime, "Level15"))
            state.SkipWithError("no Level15 in the catalogue");
        runtime.Start();
        runtime.Frame();  // the scene's Start and its first frame
    }
    Content::SetSharedLoading(true);
    std::filesystem::remove_all(data);
}
BENCHMARK(BM_PlaySetup)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
