// The house network's work in a frame: its clock and callbacks, and the
// banner and card drawn through the immediate-mode GUI (recorded only, as
// headless), with a rewarded card up for good (its length out of reach) and
// with only the banner.

#include <benchmark/benchmark.h>

#include "platform/core/Log.h"
#include "platform/core/StaticState.h"
#include "platform/core/Time.h"
#include "platform/services/HouseAdNetwork.h"

using namespace platform;
using platform::services::HouseAdNetwork;

namespace {

// A network initialised, with its banner and one rewarded ad loaded.
HouseAdNetwork Ready() {
    services::HouseAdSettings settings;
    settings.initLatency = settings.loadLatency = 0;
    settings.rewardedLength = 1e9f;
    return HouseAdNetwork(settings, 1);
}

void Prepare(HouseAdNetwork& ads, bool card) {
    ads.Initialize();
    ads.CreateBanner("b", services::BannerPosition::BottomCenter);
    ads.ShowBanner("b");
    ads.LoadRewardedAd("r");
    ads.Tick(0.02f);
    if (card) ads.ShowRewardedAd("r");
    ads.Tick(0.02f);
}

// Goal: at most 20 us a frame with a card up.
void BM_HouseAdsFrame(benchmark::State& state) {
    StaticState::ResetAll();
    Log::SetEcho(false);
    HouseAdNetwork ads = Ready();
    Prepare(ads, state.range(0) != 0);
    for (auto _ : state) {
        ++Time::frameCount;
        ads.Tick(1.0f / 60);
        ads.DrawGui();
    }
}
BENCHMARK(BM_HouseAdsFrame)->Arg(0)->Arg(1)->ArgName("card");

}  // namespace
