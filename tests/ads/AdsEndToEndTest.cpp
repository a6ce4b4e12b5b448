// The shipped game with its house ads, headless, through the canvas's own
// buttons: a lost level skipped by a rewarded video watched to its end, and
// the interstitial after every second next press.

#include <gtest/gtest.h>

#include <fmt/format.h>

#include "ads/AdCards.h"
#include "analytics/EventsLogger.h"
#include "analytics/IEvent.h"
#include "game/GameManager.h"
#include "game/PlayerData.h"
#include "input/ControllerInputs.h"
#include "levels/GameLevel.h"
#include "levels/LevelInfoSO.h"
#include "levels/LevelsData.h"
#include "levels/LevelsManager.h"
#include "levels/VerifyLevels.h"
#include "platform/core/Time.h"
#include "player/GameCore.h"
#include "support/ShippedPlay.h"
#include "support/TestSupport.h"

namespace {

using testing_support::CurrentId;
using testing_support::Placed;
using testing_support::RunSeconds;

using platform::Runtime;
using platform::Time;
using CardKind = platform::services::HouseAdNetwork::CardKind;

// Progress and advertisement results as one readable list, in order.
class Reports : public apps::IEvent {
public:
    // Registering in the constructor, with the object a fixture member, means reports are already
    // heard when a test body starts the game.
    Reports() { apps::EventsLogger::AddEvent(this); }
    std::vector<std::string> lines;

    // The two numbers are dropped, so the expected lists rest on status and progression name
    // alone.
    void ProgressEvent(apps::ProgressionStatus status, const std::string& progression, int,
                       int) override {
        lines.push_back(fmt::format("{} {}", apps::ToString(status), progression));
    }
    // Goes into the same list as progress, which lets a test check that a level completes between
    // two ad callbacks.
    void AdEvent(apps::AdType type, const std::string& placement,
                 const std::string& result) override {
        lines.push_back(fmt::format("{} {} {}", apps::ToString(type), placement, result));
    }
    void AdEvent(apps::AdType, const std::string&) override {}
    void CustomEvent(const std::string&, float) override {}
    void SessionEvent(const std::string&, apps::SessionStatue) override {}
    void ErrorEvent(apps::ErrorSeverity, const std::string&) override {}
    void IAPEvent(const std::string&, float) override {}
};

class AdsEndToEndTest : public testing_support::RuntimeTest {
protected:
    // Uses EXPECT because ASSERT cannot return from a function with a result: a failed start is
    // recorded, but the test body still runs.
    Runtime& StartGame() {
        Runtime& rt = StartShippedRuntime();
        EXPECT_TRUE(rt.Start());
        EXPECT_TRUE(rt.RunUntil(Placed, 600));
        rt.RunFrames(90);
        return rt;
    }

    Reports reports;
};

// The loss is forced through the game manager, while everything after it goes through buttons and
// the ad card.
TEST_F(AdsEndToEndTest, ALostLevelSkippedByAWatchedVideoMovesOnToTheNextLevel) {
    Runtime& rt = StartGame();
    ASSERT_TRUE(levels::ClickButton(rt, "startButton"));
    ASSERT_TRUE(GameManager::isPlaying());
    EXPECT_EQ(CurrentId(), 1);
    PlayerData::gameManager->MakeLost();
    RunSeconds(rt, 1.5f);  // the lose panel's delay

    ASSERT_TRUE(levels::ClickButton(rt, "skipButton"));
    platform::services::HouseAdNetwork* ads = testing_support::HouseAds();
    // HouseAds() gives null when the installed network is of another type, so this guards the uses
    // below.
    ASSERT_NE(ads, nullptr);
    ASSERT_EQ(ads->cardKind(), CardKind::Rewarded);
    // Waits are taken from the network's own settings, so a changed video length does not break
    // the test.
    RunSeconds(rt, ads->settings().rewardedLength * 0.5f);
    EXPECT_EQ(Time::timeScale, 0.0f);
    EXPECT_FALSE(GameManager::isWin) << "no reward half-way";
    // The canvas under the card does not answer: retry reloads nothing.
    const platform::Ref<GameManager> lostOne(PlayerData::gameManager.get());
    // A true result here does not mean the press took effect; the check after the five frames
    // decides that.
    ASSERT_TRUE(levels::ClickButton(rt, "retryButton"));
    rt.RunFrames(5);
    EXPECT_TRUE(lostOne && GameManager::isLost);
    // The halves, the five frames and the extra 0.1 s together pass the end: a 1 s video would
    // have had about 1.18 s.
    RunSeconds(rt, ads->settings().rewardedLength * 0.5f + 0.1f);
    // Checked before the card is closed: the win comes from the reward, not from the close.
    EXPECT_TRUE(GameManager::isWin) << "the reward skips the level";
    ASSERT_TRUE(testing_support::CloseAdCard(rt));
    EXPECT_EQ(Time::timeScale, 1.0f);

    RunSeconds(rt, 1.5f);  // the win panel's delay
    ASSERT_TRUE(levels::ClickButton(rt, "nextButton"));
    ASSERT_TRUE(rt.RunUntil(Placed, 600));
    EXPECT_EQ(CurrentId(), 2);
    EXPECT_EQ(PlayerData::gameManager->levelsData()->playerLevel(), 2);
    // "canceled" comes last because closing reports it even after a paid reward. Level 2 is placed
    // but adds no start line, as its start button is not pressed.
    EXPECT_EQ(reports.lines, (std::vector<std::string>{
                                 "Start Level_1",
                                 "Fail Level_1",
                                 "RewardedVideo ad_on_level_failed success",
                                 "RewardedVideo ad_on_level_failed start",
                                 "RewardedVideo ad_on_level_failed watched",
                                 "Complete Level_1",
                                 "RewardedVideo ad_on_level_failed canceled",
                             }));
}

// Four presses cover the pace twice: cards at 2 and 4, none at 1 and 3.
TEST_F(AdsEndToEndTest, AnInterstitialFollowsEverySecondNextPress) {
    Runtime& rt = StartGame();
    platform::services::HouseAdNetwork* ads = testing_support::HouseAds();
    ASSERT_NE(ads, nullptr);
    for (int press = 1; press <= 4; ++press) {
        SCOPED_TRACE(fmt::format("next press {}", press));
        ASSERT_TRUE(levels::ClickButton(rt, "startButton"));
        PlayerData::gameManager->MakeWin();
        RunSeconds(rt, 1.5f);
        // Drops this round's progress lines, leaving only what the next press brings.
        reports.lines.clear();
        ASSERT_TRUE(levels::ClickButton(rt, "nextButton"));
        const bool paced = press % 2 == 0;
        EXPECT_EQ(ads->cardKind(), paced ? CardKind::Interstitial : CardKind::None);
        if (paced) {
            // The next level loads under the card and waits, paused.
            RunSeconds(rt, 1.0f);
            EXPECT_EQ(Time::timeScale, 0.0f);
            EXPECT_FALSE(input::ControllerInputs::enableInputs);
            // Added to the second already run, this is sure to outlast the countdown, before which
            // the card refuses to close.
            RunSeconds(rt, ads->settings().interstitialCountdown);
            ASSERT_TRUE(testing_support::CloseAdCard(rt));
            EXPECT_EQ(Time::timeScale, 1.0f);
            // No "clicked" line, since the card's action button is never pressed.
            EXPECT_EQ(reports.lines,
                      (std::vector<std::string>{"Interstitial ad_on_finish_level success",
                                                "Interstitial ad_on_finish_level start",
                                                "Interstitial ad_on_finish_level watched"}));
        }
        ASSERT_TRUE(rt.RunUntil(Placed, 600));
        // Each press moves on exactly one level, with or without a card: 2 after the first, 5
        // after the fourth.
        EXPECT_EQ(PlayerData::gameManager->levelsData()->playerLevel(), press + 1);
    }
}

}  // namespace
