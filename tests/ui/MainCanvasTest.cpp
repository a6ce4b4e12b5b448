// The main canvas through a real main scene: one panel at a time, the win
// and lose panels after the game-time delay, the buttons that reload the
// scene, the interstitial pacing by the level manager's counters, and the
// skip that needs a paid-out video.

#include <gtest/gtest.h>

#include "MainSceneFixture.h"
#include "ads/AdEventSink.h"
#include "game/GameManager.h"
#include "levels/LevelsData.h"
#include "levels/LevelsManager.h"
#include "platform/core/Time.h"
#include "platform/ui/Image.h"
#include "ui/PanelLose.h"
#include "ui/PanelPlay.h"
#include "ui/PanelWin.h"

using namespace platform;
using core::level::LevelsManager;
using core::ui::MainCanvasManager;
using testing_support::AdResult;

namespace {

constexpr const char* kPanels[] = {"menu", "play", "win", "lose"};

class MainCanvasTest : public ui_test::MainSceneTest {
protected:
    // Exactly `name` of the four panels is on.
    void ExpectOnly(const std::string& name) {
        EXPECT_EQ(shown(), name);
        for (const char* panel : kPanels)
            EXPECT_EQ(Find(panel)->activeSelf(), name == panel) << panel;
    }
    // Waits for the reload asked for by a button: a new canvas, at the menu.
    void ExpectReloaded(const Ref<MainCanvasManager>& old) {
        ASSERT_TRUE(runtime().RunUntil([&] { return !old && canvas(); }, 5));
        ExpectOnly("menu");
    }
    int playerLevel() { return PlayerData::gameManager->levelsData()->playerLevel(); }

    testing_support::AdEventSink ads;
};

TEST_F(MainCanvasTest, MenuStartPlayWinThenNextLoadsTheFollowingLevel) {
    Start({.playerLevel = 7, .timeAndShowWinLosePanel = 0.5f});
    ExpectOnly("menu");

    Click("startButton");
    EXPECT_TRUE(GameManager::isStarted);
    ExpectOnly("play");
    EXPECT_EQ(Find<ui::Text>("levelNumber")->text, "07");

    PlayerData::gameManager->MakeWin();
    RunSeconds(0.4f);
    ExpectOnly("play");
    // Game time: while the game stands still the panel waits too.
    Time::timeScale = 0;
    RunSeconds(1);
    ExpectOnly("play");
    Time::timeScale = 1;
    RunSeconds(0.2f);
    ExpectOnly("win");

    Ref<MainCanvasManager> old(canvas());
    Click("nextButton");
    ExpectReloaded(old);
    EXPECT_EQ(playerLevel(), 8);
    EXPECT_FALSE(GameManager::isStarted);
    Click("startButton");
    EXPECT_EQ(Find<ui::Text>("levelNumber")->text, "08");
    EXPECT_TRUE(ads.results.empty());
}

TEST_F(MainCanvasTest, LossShowsTheLosePanelAndRetryReloadsTheSameLevel) {
    Start({.playerLevel = 12, .timeAndShowWinLosePanel = 0.25f});
    Click("startButton");
    EXPECT_EQ(Find<ui::Text>("levelNumber")->text, "12");
    PlayerData::gameManager->MakeLost();
    RunSeconds(0.2f);
    ExpectOnly("play");
    RunSeconds(0.1f);
    ExpectOnly("lose");

    Ref<MainCanvasManager> old(canvas());
    Click("retryButton");
    ExpectReloaded(old);
    EXPECT_EQ(playerLevel(), 12);
    EXPECT_EQ(LevelsManager::LevelTriesCount, 1);
}

TEST_F(MainCanvasTest, AnEndingWhileTheMenuIsUpStillShowsItsPanel) {
    Start({.timeAndShowWinLosePanel = 0.1f});
    PlayerData::gameManager->MakeLost();
    RunSeconds(0.2f);
    ExpectOnly("lose");
}

TEST_F(MainCanvasTest, RestartDuringPlayReloads) {
    Start();
    Click("startButton");
    Ref<MainCanvasManager> old(canvas());
    Click("restartButton");
    ExpectReloaded(old);
    EXPECT_EQ(LevelsManager::LevelTriesCount, 1);
}

TEST_F(MainCanvasTest, SkipWithoutAnAdNetworkDoesNotSkip) {
    Start({.playerLevel = 3, .timeAndShowWinLosePanel = 0.1f});
    Click("startButton");
    PlayerData::gameManager->MakeLost();
    RunSeconds(0.2f);
    ExpectOnly("lose");

    Ref<MainCanvasManager> current(canvas());
    Click("skipButton");
    EXPECT_EQ(ads.results, (std::vector<AdResult>{{apps::AdType::RewardedVideo,
                                                   "ad_on_level_failed", "not_available"}}));
    RunSeconds(1);
    EXPECT_TRUE(current);  // no reload
    ExpectOnly("lose");
    EXPECT_FALSE(GameManager::isWin);
    EXPECT_EQ(playerLevel(), 3);
}

// What a paid-out video does through the ad adapter: the skip counts as a
// win, the win panel follows after the delay and next goes on past the level.
TEST_F(MainCanvasTest, APaidOutSkipShowsTheWinPanelAndNextGoesPastTheLevel) {
    Start({.playerLevel = 3, .timeAndShowWinLosePanel = 0.25f});
    Click("startButton");
    PlayerData::gameManager->MakeLost();
    RunSeconds(0.3f);
    ExpectOnly("lose");
    PlayerData::gameManager->SkipLevel();
    RunSeconds(0.2f);
    ExpectOnly("lose");
    RunSeconds(0.1f);
    ExpectOnly("win");
    Ref<MainCanvasManager> old(canvas());
    Click("nextButton");
    ExpectReloaded(old);
    EXPECT_EQ(playerLevel(), 4);
}

// The buttons' pacing rules, from given counters, right after the press:
// the reload has only been asked for, so the counters are the buttons' own.
TEST_F(MainCanvasTest, ReloadButtonsPaceInterstitialsByTheCounters) {
    struct Case {
        const char* what;
        void (*press)(MainCanvasManager&);
        int tries, levels;
        std::vector<std::string> placements;
        int triesAfter, levelsAfter;
    };
    auto retry = [](MainCanvasManager& c) {
        static_cast<core::ui::PanelLose*>(c.losePanel())->ReloadScene();
    };
    auto restart = [](MainCanvasManager& c) {
        static_cast<core::ui::PanelPlay*>(c.playPanel())->ReloadScene();
    };
    auto next = [](MainCanvasManager& c) {
        static_cast<core::ui::PanelWin*>(c.winPanel())->NextLevel();
    };
    const Case cases[] = {
        {"retry, first", retry, 0, 1, {}, 0, 1},
        {"retry at 1", retry, 1, 1, {}, 1, 1},
        {"retry at 2", retry, 2, 1, {"ad_on_replay"}, 0, 1},
        {"restart at 2", restart, 2, 1, {"ad_on_replay"}, 0, 1},
        {"next at 1 new level", next, 0, 1, {}, 0, 1},
        {"next at 2 new levels", next, 0, 2, {"ad_on_finish_level"}, 0, 0},
        {"next after two retries", next, 2, 2, {"ad_on_replay", "ad_on_finish_level"}, 0, 0},
        {"next after two retries, 1 new level", next, 2, 1, {"ad_on_replay"}, 0, 1},
    };
    Start();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ads.results.clear();
        LevelsManager::LevelTriesCount = c.tries;
        LevelsManager::LevelsWithoutInterstitial = c.levels;
        Ref<MainCanvasManager> old(canvas());
        c.press(*canvas());
        std::vector<std::string> placements;
        for (const AdResult& r : ads.results) {
            EXPECT_EQ(r.type, apps::AdType::Interstitial);
            EXPECT_EQ(r.result, "not_available");
            placements.push_back(r.placement);
        }
        EXPECT_EQ(placements, c.placements);
        EXPECT_EQ(LevelsManager::LevelTriesCount, c.triesAfter);
        EXPECT_EQ(LevelsManager::LevelsWithoutInterstitial, c.levelsAfter);
        // Every one of them reloads the main scene.
        ExpectReloaded(old);
    }
}

// Over a run: the finish-level interstitial on the next button of the 2nd,
// 4th, 6th won level; the replay one on the 3rd retry and every 2nd after.
TEST_F(MainCanvasTest, InterstitialsOverARunOfWinsAndOfRetries) {
    struct Case {
        const char* what;
        bool win;
        const char* button;
        const char* placement;
        std::vector<int> expected;
    };
    const Case cases[] = {
        {"winning every level", true, "nextButton", "ad_on_finish_level", {2, 4, 6}},
        {"losing and retrying", false, "retryButton", "ad_on_replay", {3, 5, 7}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        StopRuntime();
        StaticState::ResetAll();
        Start({.timeAndShowWinLosePanel = 0.05f});
        testing_support::AdEventSink sink;
        std::vector<int> withAd;
        for (int round = 1; round <= 7; ++round) {
            Click("startButton");
            if (c.win) {
                PlayerData::gameManager->MakeWin();
            } else {
                PlayerData::gameManager->MakeLost();
            }
            RunSeconds(0.1f);
            const size_t before = sink.results.size();
            Ref<MainCanvasManager> old(canvas());
            Click(c.button);
            for (size_t i = before; i < sink.results.size(); ++i) {
                EXPECT_EQ(sink.results[i].placement, c.placement);
                withAd.push_back(round);
            }
            ExpectReloaded(old);
        }
        EXPECT_EQ(withAd, c.expected);
    }
}

// Readable on a phone: no text under 36 reference pixels, every button rounded.
TEST_F(MainCanvasTest, ShippedCanvasTextIsLargeAndButtonsRounded) {
    Start();
    const auto texts = runtime().world().FindObjectsOfType<ui::Text>(true);
    EXPECT_GE(texts.size(), 16u);  // the four panels and the strip's five cells
    for (const ui::Text* t : texts)
        EXPECT_GE(t->fontSize, 36) << t->gameObject()->name << ": \"" << t->text << "\"";
    const auto buttons = runtime().world().FindObjectsOfType<ui::Button>(true);
    // The panels' five, the menu's store button and the store screen's
    // close, two tabs and random buy (its cards are built on its first
    // frame), and the settings view's open and close.
    EXPECT_EQ(buttons.size(), 12u);
    for (const ui::Button* b : buttons) {
        const auto* image = b->GetComponent<ui::Image>();
        ASSERT_TRUE(image) << b->gameObject()->name;
        EXPECT_GT(image->cornerRadius, 0) << b->gameObject()->name;
    }
}

TEST(PanelPlayTest, LevelNumberHasTwoDigitsAtLeast) {
    const std::pair<int, const char*> cases[] = {{1, "01"},  {7, "07"},  {9, "09"},
                                                 {10, "10"}, {12, "12"}, {123, "123"}};
    for (const auto& [level, text] : cases)
        EXPECT_EQ(core::ui::PanelPlay::LevelNumberText(level), text);
}

}  // namespace
