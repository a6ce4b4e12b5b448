// The menu of the shipped canvas shows the wallet's total in the short form
// and counts up to what is added while it is shown.

#include <gtest/gtest.h>

#include "store/CoinsData.h"
#include "store/TotalCoinsCountText.h"
#include "ui/MainSceneFixture.h"

namespace {

class MenuCoinsTest : public ui_test::MainSceneTest {
protected:
    engine::coin::CoinsData* coins() {
        return runtime().content().LoadAsset<engine::coin::CoinsData>("assets/CoinsData.json");
    }
};

TEST_F(MenuCoinsTest, TheMenuShowsTheSavedTotalAndCountsUpToAdditions) {
    data.Write("data/engine.coin.DataCoinsData.json.json",
               R"({"CoinsData.json": {"totalCoins": 1500}})");
    Start();
    runtime().Frame();
    EXPECT_EQ(shown(), "menu");
    auto* count = Find<engine::coin::TotalCoinsCountText>("menuCoinsCount");
    ASSERT_TRUE(count);
    ASSERT_TRUE(count->counter);
    EXPECT_EQ(Find<platform::ui::Text>("menuCoinsCount")->text, "1.50K");

    ASSERT_TRUE(coins()->AddCoins(1000));
    EXPECT_TRUE(runtime().RunUntil([&] { return !count->counter->isCounting(); }, 180));
    EXPECT_EQ(Find<platform::ui::Text>("menuCoinsCount")->text, "2.50K");
    EXPECT_TRUE(log.Errors().empty()) << testing::PrintToString(log.Errors());
}

}  // namespace
