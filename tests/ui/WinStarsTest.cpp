// Stars on the shipped canvas: the win panel springs in, counts the level's
// coins up to those collected and fills the stars they earned one by one
// (also with the game's time stopped), the best is kept, and the menu's
// strip shows each passed level's best under its cell.

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "draggables/Coin.h"
#include "game/GameManager.h"
#include "platform/core/Time.h"
#include "platform/ui/Image.h"
#include "progress/LevelStars.h"
#include "ui/LevelInfoUI.h"
#include "ui/MainSceneFixture.h"
#include "ui/WinStars.h"

using namespace platform;
using core::ui::LevelInfoUI;
using core::ui::WinStars;

namespace {

constexpr const char* kStarsFile = "data/data.StarsData.json.json";

class WinStarsTest : public ui_test::MainSceneTest {
protected:
    void Collect(int coins) {
        for (int i = 0; i < coins; ++i)
            Coin::OnCollected().Invoke(nullptr);
    }
    WinStars* stars() { return Find<WinStars>("win"); }

    // What the panel shows frame by frame until it is done.
    struct Reveal {
        std::vector<int> counts;  // each shown count, once
        std::vector<int> filled;  // each number of filled stars, once
        int filledBeforeCountDone = 0;
        float largestScale = 0, lastScale = 0;
    };
    Reveal Watch(int collected) {
        Reveal r;
        WinStars* s = stars();
        Transform& popup = Find("winPopup")->transform();
        for (int frame = 0; frame < 600 && s->isRevealing(); ++frame) {
            RunSeconds(1.0f / 60);
            if (r.counts.empty() || r.counts.back() != s->shownCount())
                r.counts.push_back(s->shownCount());
            if (r.filled.empty() || r.filled.back() != s->filledStars())
                r.filled.push_back(s->filledStars());
            if (s->shownCount() < collected)
                r.filledBeforeCountDone = std::max(r.filledBeforeCountDone, s->filledStars());
            r.largestScale = std::max(r.largestScale, popup.localScale().x);
        }
        RunSeconds(1);
        r.lastScale = popup.localScale().x;
        return r;
    }
};

TEST_F(WinStarsTest, TheCountReachesTheCoinsThenTheStarsFillOneByOne) {
    struct Case {
        int levelCoins, collected, stars;
        float timeScale;
    };
    const Case cases[] = {
        {2, 0, 1, 1},  // finished with no coin
        {2, 1, 2, 1},  // half
        {2, 2, 3, 1},  // all
        {3, 2, 2, 0},  // the game's time stopped: the panel still plays out
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.collected << " of " << c.levelCoins << ", time scale " << c.timeScale);
        StopRuntime();
        StaticState::ResetAll();
        // Each case from a fresh save: progress and stars.
        std::filesystem::remove_all(data.path() / "data");
        Start({.playerLevel = 2,
               .timeAndShowWinLosePanel = 0.1f,
               .coinCollector = true,
               .levelCoins = c.levelCoins});
        Click("startButton");
        Collect(c.collected);
        PlayerData::gameManager->MakeWin();
        ASSERT_TRUE(runtime().RunUntil([&] { return shown() == "win"; }, 60));
        Time::timeScale = c.timeScale;
        ASSERT_TRUE(stars());
        EXPECT_EQ(stars()->earned(), c.stars);
        EXPECT_EQ(Find<ui::Text>("winStarsCount")->text, "0 / " + std::to_string(c.levelCoins));

        const Reveal r = Watch(c.collected);
        EXPECT_FALSE(stars()->isRevealing());
        // Up from 0 without a step back, ending at the coins collected.
        ASSERT_FALSE(r.counts.empty());
        EXPECT_EQ(r.counts.front(), 0);
        EXPECT_EQ(r.counts.back(), c.collected);
        EXPECT_TRUE(std::is_sorted(r.counts.begin(), r.counts.end()));
        EXPECT_EQ(Find<ui::Text>("winStarsCount")->text,
                  std::to_string(c.collected) + " / " + std::to_string(c.levelCoins));
        // Stars only after the count, one at a time.
        EXPECT_EQ(r.filledBeforeCountDone, 0);
        std::vector<int> oneByOne;
        for (int i = 0; i <= c.stars; ++i)
            oneByOne.push_back(i);
        EXPECT_EQ(r.filled, oneByOne);
        for (int i = 0; i < 3; ++i) {
            SCOPED_TRACE(i);
            const ui::Image* star = Find<ui::Image>("winStar" + std::to_string(i));
            EXPECT_EQ(star->color == stars()->_filledColor, i < c.stars);
            EXPECT_FLOAT_EQ(star->transform().localScale().x, 1) << "the pop has settled";
        }
        // The card sprang in: past its size, then back to it.
        EXPECT_GT(r.largestScale, 1.02f);
        EXPECT_FLOAT_EQ(r.lastScale, 1);
        // The level just won (player level 2) keeps its stars.
        EXPECT_EQ(progress::LevelStars::Best(2), c.stars);
        EXPECT_TRUE(data.Read(kStarsFile).find("\"best\"") != std::string::npos);
        Time::timeScale = 1;
    }
}

TEST_F(WinStarsTest, ALevelSkippedByAVideoEarnsNoStars) {
    Start({.playerLevel = 1,
           .timeAndShowWinLosePanel = 0.1f,
           .coinCollector = true,
           .levelCoins = 2});
    Click("startButton");
    Collect(2);
    PlayerData::gameManager->MakeLost();
    ASSERT_TRUE(runtime().RunUntil([&] { return shown() == "lose"; }, 60));
    ASSERT_TRUE(PlayerData::gameManager->SkipLevel());
    ASSERT_TRUE(runtime().RunUntil([&] { return shown() == "win"; }, 60));
    EXPECT_EQ(stars()->earned(), 0);
    RunSeconds(3);
    EXPECT_EQ(stars()->filledStars(), 0);
    EXPECT_EQ(progress::LevelStars::Best(1), 0);
    EXPECT_FALSE(data.Exists(kStarsFile));
}

TEST_F(WinStarsTest, TheStripShowsEachPassedLevelsBest) {
    // Level 2 passed without a record (an older save): its row shows none filled.
    data.Write(kStarsFile, R"({"Data.json": {"best": [3, 0, 1, 2, 3]}})");
    Start({.playerLevel = 4});
    SceneObject* row = Find("stripCells");
    ASSERT_TRUE(row);
    std::vector<LevelInfoUI*> cells;
    for (Transform* t : row->transform().children())
        cells.push_back(t->gameObject()->GetComponent<LevelInfoUI>());
    ASSERT_EQ(cells.size(), 5u);
    struct Expected {
        bool row;
        int filled;
    };
    // Levels 1..3 passed, 4 current, 5 ahead (its stored stars are not shown).
    const Expected expected[] = {{true, 3}, {true, 0}, {true, 1}, {false, 0}, {false, 0}};
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i + 1);
        ASSERT_TRUE(cells[i] && cells[i]->starsObject);
        EXPECT_EQ(cells[i]->starsObject->activeSelf(), expected[i].row);
        EXPECT_EQ(cells[i]->filledStars(), expected[i].filled);
        ASSERT_EQ(cells[i]->stars.size(), 3u);
        for (int s = 0; s < 3; ++s)
            EXPECT_EQ(cells[i]->stars[s]->color == cells[i]->starOnColor, s < expected[i].filled);
    }
    // The row sits under its cell, inside the strip, clear of the bar.
    runtime().Frame();
    const Rect cell = cells[0]->levelText->screenRect();
    const Rect starRow = cells[0]->stars[1]->screenRect();
    EXPECT_LT(starRow.max().y, cell.min().y + 1);
    EXPECT_GT(starRow.min().y, Find<ui::Image>("stripFill")->screenRect().max().y);
    EXPECT_TRUE(log.Errors().empty()) << testing::PrintToString(log.Errors());
}

}  // namespace
