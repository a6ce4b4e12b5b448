// The ad adapter over the house network, headless: the network set to fill,
// fail to load, fail to display or lose its close on purpose, and the adapter
// judged by what it reports, how it reloads and what it does to the game.

#include <gtest/gtest.h>

#include <cmath>

#include <fmt/format.h>

#include "ads/ADSInitializer.h"
#include "ads/AdCards.h"
#include "ads/AdEventSink.h"
#include "ads/AdsSettings.h"
#include "ads/Banner.h"
#include "ads/Interstitial.h"
#include "ads/Rewarded.h"
#include "input/ControllerInputs.h"
#include "platform/core/Time.h"
#include "support/TestSupport.h"

namespace {

using ADSIntegration::AdsSettings;
using ADSIntegration::Interstitial;
using ADSIntegration::Rewarded;
using platform::Time;
using platform::services::HouseAdNetwork;
using platform::services::HouseAdSettings;
using testing_support::AdResult;
using CardKind = HouseAdNetwork::CardKind;

const std::string kKey(82, 'k');
const std::string kSdkKey = kKey + "Zq9_";
constexpr apps::AdType kI = apps::AdType::Interstitial;
constexpr apps::AdType kR = apps::AdType::RewardedVideo;

class AdNetworkAdapterTest : public testing_support::RuntimeTest {
protected:
    // The network answers loads in 0.1 s, a rewarded video lasts 1 s and an
    // interstitial can close after 0.5 s; `network` adds or overrides fields.
    void Start(const std::string& network = "{}", float cardTimeout = 3) {
        platform::Json settings = {{"initLatency", 0},
                                   {"loadLatency", 0.1},
                                   {"rewardedLength", 1},
                                   {"interstitialCountdown", 0.5}};
        settings.update(platform::Json::parse(network));
        content.Write("ads/HouseAds.json", fmt::format(R"({{
  "adapter": {{"sdkKey": "{}", "bannerAdUnitId": "00000000000000b1",
               "interstitialAdUnitId": "00000000000000a1", "rewardedAdUnitId": "00000000000000c1",
               "cardTimeout": {}}},
  "network": {}
}})",
                                                       kSdkKey, cardTimeout, settings.dump()));
        content.Write("scenes/Ads.json", R"({"objects": [
  {"id": "ads", "name": "Ads", "components": [{"type": "ADSIntegration.ADSInitializer"}]}]})");
        StartRuntime("Ads");
        runtime().RunFrames(1);
        ads_ = testing_support::HouseAds();
        ASSERT_NE(ads_, nullptr) << "the initializer installs the house network";
    }
    void RunSeconds(float seconds) {
        runtime().RunFrames(static_cast<int>(std::ceil(seconds * 60)));
    }
    HouseAdNetwork& ads() { return *ads_; }
    int LinesWith(const std::string& text) const {
        int n = 0;
        for (const auto& line : log.lines())
            n += line.text.find(text) != std::string::npos;
        return n;
    }
    // The game as it stands in play, so that a pause and its restore show.
    static void Playing() {
        Time::timeScale = 1;
        input::ControllerInputs::enableInputs = true;
    }

    testing_support::AdEventSink sink;

private:
    HouseAdNetwork* ads_ = nullptr;
};

TEST_F(AdNetworkAdapterTest, StartsOnceKeepsTheBannerAndNeverLogsTheKeyWhole) {
    Start();
    if (HasFatalFailure()) return;
    // A second initializer (the main scene reloaded) changes nothing.
    runtime().RunFrames(1);
    runtime().world().Spawn("second")->AddComponent<ADSIntegration::ADSInitializer>();
    RunSeconds(0.5f);
    EXPECT_TRUE(ads().IsInitialized());
    EXPECT_EQ(LinesWith("House ads: initialised"), 1);
    EXPECT_EQ(ads().userId(), "user_id");
    EXPECT_TRUE(ADSIntegration::Banner::isShowing());
    EXPECT_TRUE(ads().bannerShown());
    EXPECT_TRUE(ads().IsInterstitialReady("00000000000000a1"));
    EXPECT_TRUE(ads().IsRewardedAdReady("00000000000000c1"));
    EXPECT_EQ(AdsSettings::current().sdkKey, kSdkKey);

    EXPECT_EQ(LinesWith(std::string(82, '*') + "Zq9_"), 1);
    for (const auto& line : log.lines())
        EXPECT_EQ(line.text.find(kKey), std::string::npos) << line.text;
    EXPECT_TRUE(sink.results.empty());
    EXPECT_EQ(sink.others, 0);
}

TEST_F(AdNetworkAdapterTest, WithoutInitialisationEveryShowIsNotAvailable) {
    Start(R"({"initLatency": 1000})");
    if (HasFatalFailure()) return;
    RunSeconds(1);
    EXPECT_FALSE(ads().IsInitialized());
    EXPECT_FALSE(Interstitial::Show("ad_on_replay"));
    EXPECT_FALSE(Rewarded::Show("ad_on_level_failed"));
    EXPECT_EQ(sink.results, (std::vector<AdResult>{{kI, "ad_on_replay", "not_available"},
                                                   {kR, "ad_on_level_failed", "not_available"}}));
    EXPECT_FALSE(ads().bannerShown());
}

// An interstitial pauses the game, reports its steps with the placement of
// its show, cannot close before its countdown, gives the game back and loads
// the next one.
TEST_F(AdNetworkAdapterTest, InterstitialPausesTheGameUntilItClosesThenLoadsAgain) {
    Start();
    if (HasFatalFailure()) return;
    RunSeconds(0.5f);
    Playing();
    ASSERT_TRUE(Interstitial::Show("ad_on_finish_level"));
    EXPECT_EQ(Interstitial::lastPlacement(), "ad_on_finish_level");
    EXPECT_EQ(ads().cardKind(), CardKind::Interstitial);
    runtime().RunFrames(1);
    EXPECT_EQ(Time::timeScale, 0.0f);
    EXPECT_FALSE(input::ControllerInputs::enableInputs);

    // A scene woken under the card sets its own time scale: held at 0, and
    // that is what comes back.
    Time::timeScale = 0.5f;
    runtime().RunFrames(1);
    EXPECT_EQ(Time::timeScale, 0.0f);

    testing_support::ClickGuiRect(runtime(), ads().ActionButtonRect());
    EXPECT_FALSE(ads().Close()) << "the countdown is still running";
    RunSeconds(0.5f);
    ASSERT_TRUE(testing_support::CloseAdCard(runtime()));
    runtime().RunFrames(1);
    EXPECT_EQ(sink.results, (std::vector<AdResult>{{kI, "ad_on_finish_level", "success"},
                                                   {kI, "ad_on_finish_level", "start"},
                                                   {kI, "ad_on_finish_level", "clicked"},
                                                   {kI, "ad_on_finish_level", "watched"}}));
    EXPECT_EQ(Time::timeScale, 0.5f);
    EXPECT_TRUE(input::ControllerInputs::enableInputs);
    EXPECT_FALSE(ads().IsInterstitialReady("00000000000000a1"));
    RunSeconds(0.2f);
    EXPECT_TRUE(ads().IsInterstitialReady("00000000000000a1")) << "loaded again after the close";
}

// The reward comes only when the video has played to its end; a close
// always reports "canceled", and the game is given back either way.
TEST_F(AdNetworkAdapterTest, RewardedPaysOnlyAfterItsEnd) {
    struct Case {
        const char* name;
        float watched;  // seconds before the close
        std::vector<std::string> results;
    };
    const Case cases[] = {
        // Closed at once and just before the end: no reward.
        {"closed at once", 0.0f, {"success", "start", "canceled"}},
        {"closed before the end", 0.8f, {"success", "start", "canceled"}},
        // Played to its end: the reward, then the close.
        {"watched", 1.1f, {"success", "start", "watched", "canceled"}},
    };
    Start();
    if (HasFatalFailure()) return;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RunSeconds(0.3f);
        sink.results.clear();
        Playing();
        ASSERT_TRUE(Rewarded::Show("ad_on_level_failed"));
        RunSeconds(c.watched);
        EXPECT_EQ(Time::timeScale, 0.0f);
        ASSERT_TRUE(testing_support::CloseAdCard(runtime()));
        runtime().RunFrames(1);
        std::vector<AdResult> expected;
        for (const std::string& r : c.results)
            expected.push_back({kR, "ad_on_level_failed", r});
        EXPECT_EQ(sink.results, expected);
        EXPECT_EQ(Time::timeScale, 1.0f);
        EXPECT_TRUE(input::ControllerInputs::enableInputs);
    }
}

// A failed load waits longer after each failure in a row, on real time (the
// game may be paused), and a success starts the waits over.
TEST_F(AdNetworkAdapterTest, LoadFailuresWaitLongerUntilASuccessResetsTheWait) {
    struct Format {
        const char* name;
        int (*retryAttempt)();
        bool (*ready)(HouseAdNetwork&);
        bool (*show)(const std::string&);
    };
    const Format formats[] = {
        {"interstitial", &Interstitial::retryAttempt,
         [](HouseAdNetwork& n) { return n.IsInterstitialReady("00000000000000a1"); },
         &Interstitial::Show},
        {"rewarded", &Rewarded::retryAttempt,
         [](HouseAdNetwork& n) { return n.IsRewardedAdReady("00000000000000c1"); },
         &Rewarded::Show},
    };
    Start(R"({"loadFailureRate": 1})");
    if (HasFatalFailure()) return;
    Time::timeScale = 0;
    // First try at 0.1 s fails; reloads 2 s after it (fails at 2.2), then 4 s
    // after that (fails at 6.3), then 8 s after that.
    RunSeconds(0.15f);
    for (const Format& f : formats)
        EXPECT_EQ(f.retryAttempt(), 1) << f.name;
    RunSeconds(2.0f);
    for (const Format& f : formats)
        EXPECT_EQ(f.retryAttempt(), 1) << f.name << ": waited less than 2 s";
    RunSeconds(0.15f);
    for (const Format& f : formats)
        EXPECT_EQ(f.retryAttempt(), 2) << f.name;
    RunSeconds(3.8f);
    for (const Format& f : formats)
        EXPECT_EQ(f.retryAttempt(), 2) << f.name << ": waited less than 4 s";
    RunSeconds(0.3f);
    for (const Format& f : formats)
        EXPECT_EQ(f.retryAttempt(), 3) << f.name;

    ads().settings().loadFailureRate = 0;
    RunSeconds(8.3f);
    for (const Format& f : formats) {
        SCOPED_TRACE(f.name);
        EXPECT_EQ(f.retryAttempt(), 0);
        EXPECT_TRUE(f.ready(ads()));
    }

    // Failing again after the success waits the first wait again, not 16 s.
    ads().settings().loadFailureRate = 1;
    Time::timeScale = 1;
    for (const Format& f : formats) {
        SCOPED_TRACE(f.name);
        ASSERT_TRUE(f.show("ad_on_replay"));
        RunSeconds(0.6f);
        ASSERT_TRUE(testing_support::CloseAdCard(runtime()));
        RunSeconds(0.2f);
        EXPECT_EQ(f.retryAttempt(), 1);
        ads().settings().loadFailureRate = 0;
        RunSeconds(2.0f);
        EXPECT_EQ(f.retryAttempt(), 0);
        EXPECT_TRUE(f.ready(ads()));
        ads().settings().loadFailureRate = 1;
    }
}

// A display failure gives the game back and loads again; only the
// interstitial reports it.
TEST_F(AdNetworkAdapterTest, DisplayFailureReloads) {
    Start(R"({"displayFailureRate": 1})");
    if (HasFatalFailure()) return;
    RunSeconds(0.5f);
    Playing();
    ASSERT_TRUE(Interstitial::Show("ad_on_finish_level"));
    ASSERT_TRUE(Rewarded::Show("ad_on_level_failed"));
    runtime().RunFrames(1);
    EXPECT_EQ(sink.results,
              (std::vector<AdResult>{{kI, "ad_on_finish_level", "success"},
                                     {kR, "ad_on_level_failed", "success"},
                                     {kI, "ad_on_finish_level", "failed_to_display"}}));
    EXPECT_TRUE(log.Contains("REWARD DISPLAY FAILED", false));
    EXPECT_EQ(Time::timeScale, 1.0f);
    EXPECT_TRUE(input::ControllerInputs::enableInputs);
    EXPECT_EQ(ads().cardKind(), CardKind::None);
    RunSeconds(0.2f);
    EXPECT_TRUE(ads().IsInterstitialReady("00000000000000a1"));
    EXPECT_TRUE(ads().IsRewardedAdReady("00000000000000c1"));
}

// Each format's callbacks carry the placement of its own last successful
// show; a show with nothing ready leaves it.
TEST_F(AdNetworkAdapterTest, CallbacksCarryThePlacementOfTheirFormatsLastShow) {
    Start();
    if (HasFatalFailure()) return;
    EXPECT_FALSE(Interstitial::Show("ad_on_replay"));
    EXPECT_EQ(Interstitial::lastPlacement(), "");
    RunSeconds(0.5f);
    ASSERT_TRUE(Interstitial::Show("ad_on_finish_level"));
    // The rewarded video cannot show over the card: it only logs that.
    ASSERT_TRUE(Rewarded::Show("ad_on_level_failed"));
    RunSeconds(0.6f);
    testing_support::ClickGuiRect(runtime(), ads().ActionButtonRect());
    ASSERT_TRUE(testing_support::CloseAdCard(runtime()));
    runtime().RunFrames(1);
    EXPECT_EQ(sink.results, (std::vector<AdResult>{{kI, "ad_on_replay", "not_available"},
                                                   {kI, "ad_on_finish_level", "success"},
                                                   {kR, "ad_on_level_failed", "success"},
                                                   {kI, "ad_on_finish_level", "start"},
                                                   {kI, "ad_on_finish_level", "clicked"},
                                                   {kI, "ad_on_finish_level", "watched"}}));
    EXPECT_EQ(Rewarded::lastPlacement(), "ad_on_level_failed");
    EXPECT_EQ(Time::timeScale, 1.0f);
}

// A card whose close is never reported must not leave the game frozen.
TEST_F(AdNetworkAdapterTest, ACardThatNeverReportsItsCloseGivesTheGameBackAfterTheTimeout) {
    Start(R"({"lostCloseRate": 1})", 3);
    if (HasFatalFailure()) return;
    RunSeconds(0.5f);
    Playing();
    ASSERT_TRUE(Interstitial::Show("ad_on_finish_level"));
    RunSeconds(0.6f);
    ASSERT_TRUE(testing_support::CloseAdCard(runtime()));
    RunSeconds(1.0f);
    EXPECT_EQ(Time::timeScale, 0.0f) << "no close reported yet";
    RunSeconds(2.0f);
    EXPECT_EQ(Time::timeScale, 1.0f);
    EXPECT_TRUE(input::ControllerInputs::enableInputs);
    EXPECT_TRUE(log.Contains("An ad kept the game paused", true));
    RunSeconds(0.2f);
    EXPECT_TRUE(ads().IsInterstitialReady("00000000000000a1"));
}

TEST(AdSettingsTest, TheAdapterSettingsRefuseIdentifiersInTheWrongFormAndNeverEchoTheKey) {
    struct Case {
        const char* name;
        std::string json;
        bool ok;
    };
    const std::string key = kSdkKey;
    const Case cases[] = {
        {"all good",
         fmt::format(R"({{"sdkKey": "{}", "bannerAdUnitId": "0123456789abcdef"}})", key), true},
        {"nothing given keeps the defaults", "{}", true},
        // The key: 86 characters of letters, digits, '-' and '_'.
        {"short key", fmt::format(R"({{"sdkKey": "{}"}})", key.substr(1)), false},
        {"key with a space", fmt::format(R"({{"sdkKey": "{} "}})", key.substr(1)), false},
        // Unit ids: 16 lower-case hexadecimal digits.
        {"upper-case unit", R"({"rewardedAdUnitId": "0123456789ABCDEF"})", false},
        {"long unit", R"({"interstitialAdUnitId": "0123456789abcdef0"})", false},
        {"unit not a text", R"({"bannerAdUnitId": 12})", false},
        // Timings.
        {"negative timeout", R"({"cardTimeout": -1})", false},
        {"retry as text", R"({"retryFirstSeconds": "2"})", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AdsSettings s;
        std::string error;
        EXPECT_EQ(AdsSettings::FromJson(platform::Json::parse(c.json), s, error), c.ok) << error;
        EXPECT_EQ(error.find(key.substr(0, 20)), std::string::npos);
    }
}

TEST(AdSettingsTest, TheNetworkSettingsRefuseRatesAndTimesOutOfRange) {
    struct Case {
        const char* json;
        bool ok;
    };
    const Case cases[] = {
        {R"({"fillRate": 0.5, "loadLatency": 0, "creatives": [{"title": "A"}]})", true},
        {R"({"fillRate": 1.5})", false},
        {R"({"displayFailureRate": -0.1})", false},
        {R"({"rewardedLength": -1})", false},
        {R"({"loadLatency": "fast"})", false},
        {R"({"creatives": [{"text": "no title"}]})", false},
        {R"({"creatives": {}})", false},
        {R"([])", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        HouseAdSettings s;
        std::string error;
        EXPECT_EQ(HouseAdSettings::FromJson(platform::Json::parse(c.json), s, error), c.ok)
            << error;
    }
}

TEST(AdSettingsTest, RetryWaitsDoubleUpToTheirBoundAndKeysAreMasked) {
    AdsSettings s;  // 2 s first, 64 s at most
    const std::pair<int, float> waits[] = {{1, 2},  {2, 4},     {3, 8}, {6, 64},
                                           {7, 64}, {1000, 64}, {0, 2}};
    for (const auto& [attempt, seconds] : waits)
        EXPECT_EQ(ADSIntegration::RetryDelay(s, attempt), seconds) << attempt;

    const std::pair<std::string, std::string> masks[] = {
        {"abcdefgh", "****efgh"}, {"abcd", "****"}, {"ab", "**"}, {"", ""}};
    for (const auto& [key, shown] : masks)
        EXPECT_EQ(platform::services::MaskKey(key), shown) << key;
}

}  // namespace
