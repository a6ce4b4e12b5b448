// Analytics on the frame's path and at a level's end: one event through the
// registered sinks (the debug log's line, the two services' buffers), and
// the flush of a level's worth of events, as the main thread pays for it
// and as the worker writes it.

#include <benchmark/benchmark.h>

#include <unistd.h>
#include <filesystem>
#include <string>

#include "analytics/AppMetricaService.h"
#include "analytics/EventsLogger.h"
#include "analytics/ProgressEvents.h"
#include "apps/AppsIntegration.h"
#include "apps/AppsSettings.h"
#include "platform/core/Log.h"
#include "platform/core/StaticState.h"
#include "platform/storage/DataDirectory.h"

using namespace platform;

namespace {

struct BenchFolder {
    std::filesystem::path path = std::filesystem::temp_directory_path() /
                                 ("gloop-analytics-bench-" + std::to_string(::getpid()));
    BenchFolder() {
        StaticState::ResetAll();
        Log::SetEcho(false);
    }
    // The sinks the shipped settings register (no ads), writing under `path`.
    void Start() {
        DataDirectory::Set(path);
        apps::AppsSettings settings;
        apps::AppsIntegration::Initialize(&settings);
    }
    ~BenchFolder() {
        apps::AppsIntegration::Shutdown();
        std::filesystem::remove_all(path);
    }
};

// Goal: at most 2 us. An ad step as the adapter reports it, through the
// three sinks the game registers.
void BM_AnalyticsAdEvent(benchmark::State& state) {
    BenchFolder folder;
    folder.Start();
    for (auto _ : state)
        apps::EventsLogger::AdEvent(apps::AdType::Interstitial, "ad_on_finish_level", "start");
}
BENCHMARK(BM_AnalyticsAdEvent);

// Goal: at most 2 us. A level's start: the second service is told to send
// at once, which hands its buffer to the writer.
void BM_AnalyticsLevelStart(benchmark::State& state) {
    BenchFolder folder;
    folder.Start();
    for (auto _ : state)
        apps::ProgressEvents::OnLevelStarted(7, 6);
}
BENCHMARK(BM_AnalyticsLevelStart);

// A level's end with `range` events buffered: what the main thread pays
// (the hand-over), then the write the worker does, waited for.
void BM_AnalyticsFlushAtLevelEnd(benchmark::State& state) {
    BenchFolder folder;
    apps::AppMetricaService service(folder.path / "appmetrica.jsonl", "bench");
    for (auto _ : state) {
        state.PauseTiming();
        for (int i = 0; i < state.range(0); ++i)
            service.ReportEvent("video_ads_available", {{"ad_type", std::string("interstitial")},
                                                        {"placement", std::string("ad_on_replay")},
                                                        {"result", std::string("start")},
                                                        {"connection", std::string("true")}});
        state.ResumeTiming();
        service.SendEventsBuffer();
        if (state.range(1) != 0) service.log().WaitIdle();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
    state.SetLabel(state.range(1) != 0 ? "hand-over and write" : "hand-over only");
}
BENCHMARK(BM_AnalyticsFlushAtLevelEnd)->Args({50, 0})->Args({50, 1})->Args({500, 1});

}  // namespace
