// The ads facade over a scripted provider: pacing by game time, the refusals
// before set-up, the placements on screen, the reward paid once, and what
// reaches the events logger.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "analytics/exception/ArgumentEmptryOrNullException.h"
#include "analytics/exception/ArgumentNullException.h"
#include "analytics/exception/ReinitializedException.h"
#include "apps/ads/ADSManager.h"
#include "apps/ads/AdsJournal.h"
#include "platform/core/Time.h"
#include "support/TestSupport.h"

namespace {

using apps::ADSManager;
using apps::IADS;

// A provider that shows whatever it is told is available and keeps the
// callbacks, so the test decides when the player closes or completes.
class ScriptedAds : public IADS {
public:
    // The first three flags say whether a format is wanted and are what the setters write. The two
    // ready flags say whether an ad could be shown now, and they change only when a test assigns
    // them.
    bool banner = true, interstitial = true, rewarded = true;
    bool interstitialReady = true, rewardedReady = true;
    std::vector<std::string> calls;
    // Kept after being called, so a test can fire the same callback twice to imitate a provider
    // that repeats itself.
    Callback onInterstitialClose, onCompleted, onRewardedClose;

    bool useBanner() const override { return banner; }
    // The banner setter is the one setter that records its call, because the banner test checks
    // its order relative to HideBanner.
    void SetUseBanner(bool v) override {
        calls.push_back(v ? "SetUseBanner(1)" : "SetUseBanner(0)");
        banner = v;
    }
    bool useInterstitial() const override { return interstitial; }
    void SetUseInterstitial(bool v) override { interstitial = v; }
    bool useRewardedVideo() const override { return rewarded; }
    void SetUseRewardedVideo(bool v) override { rewarded = v; }
    void LoadBanner() override {}
    void LoadInterstitial() override {}
    void LoadRewardedVideo() override {}
    bool IsInterstitialAvailable() override { return interstitialReady; }
    bool IsRewardedideoAvailable() override { return rewardedReady; }
    // Answers true without looking at the banner flag, so a refusal seen by a test must come from
    // the facade. The two show methods below likewise ignore their flags.
    bool DisplayBanner() override {
        calls.push_back("DisplayBanner");
        return true;
    }
    void HideBanner() override { calls.push_back("HideBanner"); }
    bool ShowInterstitial(const std::string& placement, Callback onClose) override {
        calls.push_back("ShowInterstitial " + placement);
        onInterstitialClose = std::move(onClose);
        return true;
    }
    bool ShowRewardedVideo(const std::string& placement, Callback completed,
                           Callback close) override {
        calls.push_back("ShowRewardedVideo " + placement);
        onCompleted = std::move(completed);
        onRewardedClose = std::move(close);
        return true;
    }
};

class ADSManagerTest : public testing_support::EngineTest {
protected:
    // Writes the game clock directly, without running a frame, so a test can place a call exactly
    // on an interval's edge.
    static void At(double gameTime) { platform::Time::time = gameTime; }
    ScriptedAds ads;
    ads_test::JournalSink sink;
};

// Each case sets the facade up afresh and then walks through its steps, which share one pacing
// timer, so a step's expected answer depends on the shows before it.
TEST_F(ADSManagerTest, AutomaticInterstitialsArePacedByGameTime) {
    struct Step {
        // An absolute game time, not a delay since the previous step.
        double time;
        bool available;
        bool shown;
    };
    struct Case {
        const char* what;
        bool autoInterstitial;
        float every;
        double initAt;
        std::vector<Step> steps;
    };
    // The interval's edge counts as passed. Set up at 10 with 45, the first show is due at 55, so
    // 54.9 is refused; the show at 55 makes the next one due at 100, so 99.9 is refused. In the
    // second case the refusal at 50 leaves the timer alone, so 51 succeeds at once and moves the
    // next show to 96.
    const Case cases[] = {
        // A whole interval from set-up, then from the last automatic show.
        {"interval 45 from time 10",
         true,
         45,
         10,
         {{54.9, true, false},
          {55, true, true},
          {60, true, false},
          {99.9, true, false},
          {100, true, true}}},
        // Nothing available: refused, and the interval does not restart.
        {"an unavailable ad leaves the timer",
         true,
         45,
         0,
         {{50, false, false}, {51, true, true}, {95, true, false}, {96, true, true}}},
        // Game time stands still while paused: the same instant never passes the interval.
        {"time that stands still",
         true,
         10,
         0,
         {{5, true, false}, {5, true, false}, {10, true, true}}},
        // Off, by the flag or by an interval of 0 or less.
        {"automatic off", false, 45, 0, {{1000, true, false}}},
        {"interval 0", true, 0, 0, {{1000, true, false}}},
        {"negative interval", true, -5, 0, {{1000, true, false}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Initialize throws when the facade is already set up, so each case has to reset it first.
        ADSManager::Reset();
        // The clock must be set before Initialize, which starts the first interval from the
        // current time. Otherwise the second case would count from 100, where the first case
        // ended, and its show at 51 would be refused.
        At(c.initAt);
        ADSManager::Initialize(&ads, c.autoInterstitial, c.every);
        for (const Step& s : c.steps) {
            SCOPED_TRACE(s.time);
            At(s.time);
            // Assigned on every step because the provider is shared by all cases and would
            // otherwise keep the previous step's value.
            ads.interstitialReady = s.available;
            EXPECT_EQ(ADSManager::AutoShowInterstitial("MakeStart"), s.shown);
        }
    }
}

TEST_F(ADSManagerTest, ManualInterstitialWorksWithAutomaticOffAndDoesNotRestartThePacing) {
    At(0);
    ADSManager::Initialize(&ads, true, 45);
    At(30);
    EXPECT_TRUE(ADSManager::ShowInterstitial("OnFinished"));
    At(45);
    // Had the manual show at 30 restarted the timer, only 15 of the 45 would have passed and this
    // call would be refused.
    EXPECT_TRUE(
        ADSManager::AutoShowInterstitial("MakeWin"));  // 45 after set-up, not after the manual one

    ADSManager::Reset();
    // An interval of 0 turns off automatic shows alone; the manual show below must still succeed.
    ADSManager::Initialize(&ads, true, 0);
    EXPECT_FALSE(ADSManager::AutoShowInterstitial("MakeWin"));
    EXPECT_TRUE(ADSManager::ShowInterstitial("OnFinished"));
}

TEST_F(ADSManagerTest, BeforeInitialiseEveryCallRefusesWithoutTouchingAProvider) {
    int rewards = 0;
    EXPECT_FALSE(ADSManager::isInited());
    EXPECT_FALSE(ADSManager::ShowInterstitial("OnFinished"));
    EXPECT_FALSE(ADSManager::AutoShowInterstitial("MakeWin"));
    EXPECT_FALSE(ADSManager::DisplayBanner());
    // The refused call must not keep its reward. If it did, the stray completion further down
    // would pay it and the rewards count would be 1.
    EXPECT_FALSE(ADSManager::ShowRewardedVideo("Coins3X", [&] { ++rewards; }));
    ADSManager::HideBanner();
    ADSManager::SetEnableBanner(false);
    ADSManager::SetEnableInterstitial(true);
    ADSManager::SetEnableRewardedVideo(true);
    ADSManager::OnRewardedVideoAdCompleted();  // a stray completion pays nothing
    EXPECT_FALSE(ADSManager::AllowShowInterstitial());
    EXPECT_FALSE(ADSManager::AllowShowBanner());
    EXPECT_FALSE(ADSManager::AllowShowRewardedVideo());
    EXPECT_FALSE(ADSManager::enableBanner());
    EXPECT_FALSE(ADSManager::enableInterstitial());
    EXPECT_FALSE(ADSManager::enableRewardedVideo());
    EXPECT_EQ(rewards, 0);
    EXPECT_TRUE(ads.calls.empty());
    // The stray completion's design event is the only report.
    EXPECT_EQ(sink.Take(), (std::vector<std::string>{"Custom ADS:ClosedRewardedVideo: 1"}));
}

// Both passes use a state in which a named placement would simply get false from some of these
// calls, so the exception shows that the argument is checked before the set-up and automatic
// checks.
TEST_F(ADSManagerTest, AnEmptyPlacementIsRefusedFirstEvenWhenNothingCouldShow) {
    const std::function<void()> calls[] = {
        [] { ADSManager::ShowInterstitial(""); },
        [] { ADSManager::AutoShowInterstitial(""); },
        [] { ADSManager::ShowRewardedVideo("", [] {}); },
    };
    // The first pass has to run before Initialize, and the second then sets the facade up with
    // automatic shows off.
    for (int initialised = 0; initialised < 2; ++initialised) {
        SCOPED_TRACE(initialised ? "initialised, automatic off" : "not initialised");
        if (initialised) ADSManager::Initialize(&ads, false, 45);
        for (const auto& call : calls) {
            try {
                call();
                // Reached only when the call returned normally, so a silent refusal fails the test
                // as well.
                ADD_FAILURE() << "no error";
            } catch (const apps::exception::ArgumentEmptryOrNullException& e) {
                EXPECT_STREQ(e.what(), "The argument is Emptry Or Null.");
            }
        }
    }
    EXPECT_TRUE(ads.calls.empty());
    EXPECT_TRUE(sink.lines.empty());
}

TEST_F(ADSManagerTest, InitialiseOnceWithAProvider) {
    // The failed set-up must leave the facade uninitialised, which lets the valid Initialize below
    // succeed.
    EXPECT_THROW(ADSManager::Initialize(nullptr, true, 45), apps::exception::ArgumentNullException);
    EXPECT_FALSE(ADSManager::isInited());

    ADSManager::Initialize(&ads, true, 45);
    ScriptedAds other;
    try {
        ADSManager::Initialize(&other, true, 45);
        ADD_FAILURE() << "no error";
    } catch (const apps::exception::ReinitializedException& e) {
        EXPECT_STREQ(e.what(), "The Object is already intialized.");
    }
    // The rejected second set-up must not have swapped the provider: the show goes to the first
    // one, and the other records nothing.
    EXPECT_TRUE(ADSManager::ShowInterstitial("OnFinished"));
    EXPECT_EQ(ads.calls, (std::vector<std::string>{"ShowInterstitial OnFinished"}));
    EXPECT_TRUE(other.calls.empty());
}

TEST_F(ADSManagerTest, InterstitialReportsShowThenCloseWithItsPlacementOnce) {
    ADSManager::Initialize(&ads, true, 45);
    ASSERT_TRUE(ADSManager::ShowInterstitial("MakeWin"));
    EXPECT_EQ(ADSManager::interstitialPlacement(), "MakeWin");
    ads.onInterstitialClose();
    EXPECT_EQ(ADSManager::interstitialPlacement(), "");
    // The first close already cleared the placement, so this one is still reported but with an
    // empty name, as the last expected line shows.
    ads.onInterstitialClose();  // closed again without a new show
    EXPECT_EQ(sink.Take(), (std::vector<std::string>{
                               "Ad Interstitial MakeWin",
                               "Custom ADS:ShowInterstitial:MakeWin 1",
                               "Custom ADS:ClonedInterstitial:MakeWin 1",
                               "Custom ADS:ClonedInterstitial: 1",
                           }));

    ads.interstitialReady = false;
    EXPECT_FALSE(ADSManager::ShowInterstitial("MakeLose"));
    // Meaningful because Take above emptied the sink; otherwise the earlier reports would still be
    // there.
    EXPECT_TRUE(sink.lines.empty());  // nothing shown, nothing reported
}

// Follows one reward counter through a repeated completion, a dismissal, a replaced reward and a
// refusal. It must stay at 1 from the first completion to the end.
TEST_F(ADSManagerTest, RewardIsPaidOncePerWatchedVideoAndNeverForADismissedOne) {
    ADSManager::Initialize(&ads, true, 45);
    int rewards = 0;
    ASSERT_TRUE(ADSManager::ShowRewardedVideo("Coins3X", [&] { ++rewards; }));
    EXPECT_EQ(ADSManager::rewardVideoPlacement(), "Coins3X");
    // An empty std::function tests as false. A dismissal therefore never reaches the facade, and
    // the placement and unpaid reward stay until something replaces or completes them.
    EXPECT_FALSE(ads.onRewardedClose);  // the facade wants no close callback
    ads.onCompleted();
    ads.onCompleted();  // a provider that reports the completion twice
    // The first completion uses up the reward, so the second finds nothing to pay, though it is
    // still reported with an empty placement.
    EXPECT_EQ(rewards, 1);
    EXPECT_EQ(ADSManager::rewardVideoPlacement(), "");
    EXPECT_EQ(sink.Take(), (std::vector<std::string>{
                               "Custom ADS:ShowRewardedVideo:Coins3X 1",
                               "Ad RewardedVideo Coins3X",
                               "Custom ADS:ClosedRewardedVideo:Coins3X 1",
                               "Custom ADS:ClosedRewardedVideo: 1",
                           }));

    // Shown and dismissed: the provider never reports a completion.
    ASSERT_TRUE(ADSManager::ShowRewardedVideo("Coins3X", [&] { ++rewards; }));
    sink.Take();
    EXPECT_EQ(rewards, 1);
    // The next video's reward replaces the unpaid one.
    int second = 0;
    // The dismissed video's reward is still pending at this point. The new show has to overwrite
    // it, or the completion below would raise the first counter to 2.
    ASSERT_TRUE(ADSManager::ShowRewardedVideo("Coins3X", [&] { ++second; }));
    ads.onCompleted();
    EXPECT_EQ(rewards, 1);
    EXPECT_EQ(second, 1);

    ads.rewardedReady = false;
    // Drops the reports of the earlier videos so that the check below sees only what the refused
    // call adds.
    sink.Take();
    EXPECT_FALSE(ADSManager::ShowRewardedVideo("Coins3X", [&] { ++rewards; }));
    EXPECT_TRUE(sink.lines.empty());
}

// The facade has to take the reward and clear its own state before it runs the callback. Cleared
// afterwards, the reward and placement stored by the nested show would be wiped, and the second
// completion would pay nothing.
TEST_F(ADSManagerTest, ARewardThatShowsTheNextVideoKeepsItsNewReward) {
    ADSManager::Initialize(&ads, true, 45);
    int paid = 0;
    // The lambda captures itself by reference so it can pass itself on as the next reward. The
    // limit of 2 ends the chain, so the second payment starts no third video.
    std::function<void()> chain = [&] {
        ++paid;
        if (paid < 2) ADSManager::ShowRewardedVideo("Coins3X", chain);
    };
    ASSERT_TRUE(ADSManager::ShowRewardedVideo("Coins3X", chain));
    ads.onCompleted();
    EXPECT_EQ(paid, 1);
    // The nested show's placement has survived the end of the first completion.
    EXPECT_EQ(ADSManager::rewardVideoPlacement(), "Coins3X");
    ads.onCompleted();
    EXPECT_EQ(paid, 2);
}

TEST_F(ADSManagerTest, BannerFollowsTheProviderFlag) {
    ADSManager::Initialize(&ads, true, 45);
    EXPECT_TRUE(ADSManager::DisplayBanner());
    ADSManager::SetEnableBanner(true);   // already on: nothing
    ADSManager::SetEnableBanner(false);  // hides first, then turns off
    EXPECT_FALSE(ADSManager::DisplayBanner());
    ADSManager::SetEnableBanner(false);  // already off: nothing
    ADSManager::HideBanner();
    // Four calls in all: the display, then the hide and flag write from turning the banner off,
    // then the direct hide, which is passed on even with the banner off. The refused display and
    // the two setter calls that change nothing leave no entry.
    EXPECT_EQ(ads.calls, (std::vector<std::string>{"DisplayBanner", "HideBanner", "SetUseBanner(0)",
                                                   "HideBanner"}));

    ADSManager::SetEnableInterstitial(false);
    ADSManager::SetEnableRewardedVideo(false);
    EXPECT_FALSE(ADSManager::enableInterstitial());
    EXPECT_FALSE(ADSManager::enableRewardedVideo());
    // The provider still reports a rewarded video as ready, so the refusal comes from the flag
    // alone.
    EXPECT_FALSE(ADSManager::AllowShowRewardedVideo());
}

}  // namespace
