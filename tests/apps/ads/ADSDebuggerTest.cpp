// The log-only ads provider: one log line per operation, everything
// available, and a reported show or completion that calls back at once.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "apps/ads/ADSDebugger.h"
#include "apps/ads/ADSManager.h"
#include "apps/ads/ADSProviders.h"
#include "apps/ads/ADSSimulator.h"
#include "apps/ads/AdsJournal.h"
#include "platform/core/Log.h"
#include "support/TestSupport.h"

namespace {

using apps::ADSDebugger;
using apps::ADSManager;

// The log checked here comes from the EngineTest base, while the sink collects what the facade
// reports to the events logger, so provider output and facade reports are asserted separately.
class ADSDebuggerTest : public testing_support::EngineTest {
protected:
    // Copies just the text of each log line, in order, so a comparison with the result fails on an
    // extra, missing or reordered line.
    std::vector<std::string> Lines() const {
        std::vector<std::string> texts;
        for (const auto& l : log.lines())
            texts.push_back(l.text);
        return texts;
    }
    ads_test::JournalSink sink;
};

TEST_F(ADSDebuggerTest, EachOperationWritesItsLineAndAnswers) {
    ADSDebugger debugger("debug-key");
    // The key is masked with one asterisk per character: "debug-key" has nine characters and gives
    // nine asterisks.
    EXPECT_EQ(Lines(), (std::vector<std::string>{"The ADS is intialized with key: *********"}));
    EXPECT_FALSE(debugger.useBanner());  // flags are false until written
    EXPECT_FALSE(debugger.useInterstitial());
    EXPECT_FALSE(debugger.useRewardedVideo());

    struct Case {
        const char* what;
        // Operations without a result are wrapped to return true, so one EXPECT_TRUE in the loop
        // serves both kinds. An empty lines list means the operation must log nothing.
        std::function<bool()> call;  // true when the operation has no result
        std::vector<std::string> lines;
    };
    // The cases run in order on one debugger, captured by reference. Its use flags are still false
    // here, yet each operation must answer true, so the flags do not gate this provider. The two
    // show cases also pass null callbacks, which must be tolerated.
    const Case cases[] = {
        {"LoadBanner",
         [&] {
             debugger.LoadBanner();
             return true;
         },
         {"The Banner ad is Loaded."}},
        {"DisplayBanner",
         [&] { return debugger.DisplayBanner(); },
         {"The Banner ad is Displayed."}},
        {"HideBanner",
         [&] {
             debugger.HideBanner();
             return true;
         },
         {"The Banner ads is Hided."}},
        {"LoadInterstitial",
         [&] {
             debugger.LoadInterstitial();
             return true;
         },
         {"The Interstitial ad is Loaded."}},
        {"IsInterstitialAvailable", [&] { return debugger.IsInterstitialAvailable(); }, {}},
        {"ShowInterstitial",
         [&] { return debugger.ShowInterstitial("OnFinished", nullptr); },
         {"Show Interstitial ad."}},
        {"LoadRewardedVideo",
         [&] {
             debugger.LoadRewardedVideo();
             return true;
         },
         {"The RewardsVideo ad is Loaded."}},
        {"IsRewardedideoAvailable", [&] { return debugger.IsRewardedideoAvailable(); }, {}},
        {"ShowRewardedVideo",
         [&] { return debugger.ShowRewardedVideo("Coins3X", nullptr, nullptr); },
         {"Show RewardsVideo ad.", "RewardsVideo ad is completed."}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Without this the constructor's line and those of earlier cases would still be in the
        // log, and the exact comparison below would fail.
        log.Clear();
        EXPECT_TRUE(c.call());
        EXPECT_EQ(Lines(), c.lines);
    }
}

// The counters are read straight after the calls, with no frame run in between, so the callbacks
// have to run before each show returns.
TEST_F(ADSDebuggerTest, AReportedShowCallsItsCallbacks) {
    ADSDebugger debugger("k");
    int completed = 0, closed = 0, interstitialClosed = 0;
    EXPECT_TRUE(debugger.ShowRewardedVideo(
        "Coins3X", [&] { ++completed; }, [&] { ++closed; }));
    EXPECT_TRUE(debugger.ShowInterstitial("OnFinished", [&] { ++interstitialClosed; }));
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(closed, 0);  // completed, not dismissed
    EXPECT_EQ(interstitialClosed, 1);
}

// Because the debugger calls back inside the show call, this covers the facade being re-entered
// before its own show method has returned.
TEST_F(ADSDebuggerTest, ThroughTheFacadeTheRewardIsPaidAndEveryStepReported) {
    ADSDebugger debugger("k");
    ADSManager::Initialize(&debugger, true, 45);
    int rewards = 0;
    EXPECT_TRUE(ADSManager::ShowRewardedVideo("Coins3X", [&] { ++rewards; }));
    EXPECT_EQ(rewards, 1);
    EXPECT_TRUE(ADSManager::ShowInterstitial("OnFinished"));
    // The facade has to record the placement before it calls the provider. Set afterwards,
    // "OnFinished" would overwrite the clearing done by the close that came during the call.
    EXPECT_EQ(ADSManager::interstitialPlacement(), "");  // closed already
    EXPECT_EQ(ADSManager::rewardVideoPlacement(), "");
    EXPECT_EQ(sink.Take(), (std::vector<std::string>{
                               "Custom ADS:ShowRewardedVideo:Coins3X 1",
                               "Ad RewardedVideo Coins3X",
                               "Custom ADS:ClosedRewardedVideo:Coins3X 1",
                               "Ad Interstitial OnFinished",
                               "Custom ADS:ShowInterstitial:OnFinished 1",
                               "Custom ADS:ClonedInterstitial:OnFinished 1",
                           }));
}

// Only the banner flag is changed from its default, so the checks show that the settings reach the
// provider and that the other two formats default to on.
TEST_F(ADSDebuggerTest, ProvidersAreMadeFromTheSettings) {
    apps::ADSInfo info;
    info.useBanner = false;
    auto debug = apps::MakeADSProvider(apps::ShowADSType::Debug, "k", info);
    ASSERT_NE(dynamic_cast<ADSDebugger*>(debug.get()), nullptr);
    EXPECT_FALSE(debug->useBanner());
    EXPECT_TRUE(debug->useInterstitial());
    EXPECT_TRUE(debug->useRewardedVideo());
    EXPECT_EQ(apps::MakeADSProvider(apps::ShowADSType::Non, "k", info), nullptr);
    // A number cast to the type, here 7, gives null just as Non does, so callers have to check the
    // pointer before using it.
    EXPECT_EQ(apps::MakeADSProvider(static_cast<apps::ShowADSType>(7), "k", info), nullptr);
    // Without a running world the simulator waits for one to draw in.
    auto sim = apps::MakeADSProvider(apps::ShowADSType::Simulator, "k", info);
    ASSERT_NE(dynamic_cast<apps::ADSSimulator*>(sim.get()), nullptr);
    EXPECT_FALSE(sim->useBanner());
    // No load call is needed first: the simulator loads the formats whose flag is set while it is
    // constructed.
    EXPECT_TRUE(sim->IsInterstitialAvailable());
}

}  // namespace
