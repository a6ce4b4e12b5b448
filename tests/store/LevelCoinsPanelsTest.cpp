// The level's coins on the shipped canvas: the play panel counts them as
// they come and starts again on a restart; the win panel shows them and
// counts the wallet up from its total before the level, also while the
// game's time stands still.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "draggables/Coin.h"
#include "game/GameManager.h"
#include "platform/core/Time.h"
#include "store/CoinCollector.h"
#include "store/CoinsData.h"
#include "store/LevelCoinsSummary.h"
#include "ui/MainSceneFixture.h"

namespace {

using engine::coin::CoinCollector;
using platform::ui::Text;

// Coins are collected by raising the coin event, not by moving a body. Tests write the saved
// wallet first, then start the scene and read the panels' texts by object name.
class LevelCoinsPanelsTest : public ui_test::MainSceneTest {
protected:
    engine::coin::CoinsData* wallet() {
        return runtime().content().LoadAsset<engine::coin::CoinsData>("assets/CoinsData.json");
    }
    // What the body does on touching a coin.
    void Collect(int coins) {
        // One event stands for one coin. The null argument means that no coin object has to exist.
        for (int i = 0; i < coins; ++i)
            Coin::OnCollected().Invoke(nullptr);
    }
    std::string TextOf(const std::string& name) {
        Text* text = Find<Text>(name);
        // A missing text gives a readable string, so the comparison fails with the name in its
        // message instead of dereferencing null.
        return text ? text->text : "<no " + name + ">";
    }
    void SaveWallet(int total) {
        // Has to be written before Start, so that the wallet finds it when it loads.
        data.Write("data/engine.coin.DataCoinsData.json.json",
                   R"({"CoinsData.json": {"totalCoins": )" + std::to_string(total) + "}}");
    }
};

TEST_F(LevelCoinsPanelsTest, ThePlayPanelCountsTheLevelsCoinsAndARestartStartsAgain) {
    SaveWallet(40);
    Start({.coinCollector = true});
    Click("startButton");
    ASSERT_EQ(shown(), "play");
    EXPECT_EQ(TextOf("playCoinsCount"), "0");
    Collect(1);
    EXPECT_EQ(TextOf("playCoinsCount"), "1");
    Collect(2);
    EXPECT_EQ(TextOf("playCoinsCount"), "3");

    // The reference turns false once the old canvas is destroyed, which shows that the restart has
    // really replaced it.
    platform::Ref<core::ui::MainCanvasManager> old(canvas());
    Click("restartButton");
    // Waits for both the old canvas to go and the new one to come; otherwise the next click could
    // meet the old canvas.
    ASSERT_TRUE(runtime().RunUntil([&] { return !old && canvas(); }, 5));
    Click("startButton");
    EXPECT_EQ(TextOf("playCoinsCount"), "0");
    // 40 saved coins and 3 collected ones: the restart clears the level's count only.
    EXPECT_EQ(wallet()->totalCoins(), 43) << "the coins stay in the wallet";
    Collect(1);
    EXPECT_EQ(TextOf("playCoinsCount"), "1");
}

TEST_F(LevelCoinsPanelsTest, TheWinPanelCountsTheTotalUpFromBeforeTheLevel) {
    // The panel's count does not stop when the game's time does.
    for (const float timeScale : {1.0f, 0.0f}) {
        SCOPED_TRACE(timeScale);
        // The second pass needs a fresh run: the runtime and static state of the first one go
        // before the save is set back to 10.
        StopRuntime();
        platform::StaticState::ResetAll();
        SaveWallet(10);
        Start({.timeAndShowWinLosePanel = 0.1f, .coinCollector = true});
        Click("startButton");
        Collect(3);
        PlayerData::gameManager->MakeWin();
        ASSERT_TRUE(runtime().RunUntil([&] { return shown() == "win"; }, 60));
        // Set only once the win panel is up, so that the standstill covers the count and not the
        // wait for the panel.
        platform::Time::timeScale = timeScale;
        EXPECT_EQ(TextOf("winCoinsCount"), "+3");
        // The wallet already holds 13; the panel starts from 13 - 3 = 10.
        EXPECT_EQ(TextOf("winTotalCount"), "10");
        auto* summary = Find<engine::coin::LevelCoinsSummary>("win");
        ASSERT_TRUE(summary && summary->counter);
        std::vector<std::string> steps;
        for (int frame = 0; frame < 120 && summary->counter->isCounting(); ++frame) {
            RunSeconds(1.0f / 60);
            // Keeps a text only when it differs from the last one. The empty() test comes first
            // because back() needs an element.
            if (steps.empty() || steps.back() != TextOf("winTotalCount"))
                steps.push_back(TextOf("winTotalCount"));
        }
        EXPECT_FALSE(summary->counter->isCounting());
        // Three coins give trunc(0.1 × 3) + 1 = 1 a step. The leading "10" is what shows while the
        // first step is still waited for.
        EXPECT_EQ(steps, (std::vector<std::string>{"10", "11", "12", "13"}));
        // The time scale is static, so a 0 left here would carry over beyond this test.
        platform::Time::timeScale = 1;
    }
}

TEST_F(LevelCoinsPanelsTest, WithoutACollectorThePanelsShowNothingCollected) {
    SaveWallet(1500);
    Start({.timeAndShowWinLosePanel = 0.1f});
    ASSERT_EQ(CoinCollector::current(), nullptr);
    Click("startButton");
    Collect(2);
    EXPECT_EQ(TextOf("playCoinsCount"), "0");
    PlayerData::gameManager->MakeWin();
    ASSERT_TRUE(runtime().RunUntil([&] { return shown() == "win"; }, 60));
    // Leaves time for a count to play out, so the texts are read in their final state.
    RunSeconds(1.5f);
    EXPECT_EQ(TextOf("winCoinsCount"), "+0");
    EXPECT_EQ(TextOf("winTotalCount"), "1.50K");
    EXPECT_TRUE(log.Errors().empty()) << testing::PrintToString(log.Errors());
}

}  // namespace
