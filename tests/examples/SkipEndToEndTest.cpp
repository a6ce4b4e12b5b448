// The shipped game with its services started by the bootstrap, headless: a
// lost level skipped by the house rewarded video watched to its end leaves
// the next level current, and the report read back from the analytics files
// counts the skip, not a win.

#include <gtest/gtest.h>

#include <sstream>

#include "ads/AdCards.h"
#include "analytics/AnalyticsReport.h"
#include "apps/AppsIntegration.h"
#include "game/GameManager.h"
#include "game/PlayerData.h"
#include "levels/GameLevel.h"
#include "levels/LevelInfoSO.h"
#include "levels/LevelsData.h"
#include "levels/LevelsManager.h"
#include "levels/VerifyLevels.h"
#include "player/GameCore.h"
#include "support/ShippedPlay.h"
#include "support/TestSupport.h"

namespace {

using testing_support::CurrentId;
using testing_support::Placed;
using testing_support::RunSeconds;

using platform::Runtime;
using CardKind = platform::services::HouseAdNetwork::CardKind;

class SkipEndToEndTest : public testing_support::RuntimeTest {
protected:
    SkipEndToEndTest() { apps::AppsIntegration::Install(); }
    ~SkipEndToEndTest() override {
        StopRuntime();
        apps::AppsIntegration::Uninstall();
    }
};

TEST_F(SkipEndToEndTest, ASkippedLevelIsCountedAsASkipInTheAnalyticsFiles) {
    Runtime& rt = StartShippedRuntime();
    ASSERT_TRUE(rt.Start());
    ASSERT_TRUE(apps::AppsIntegration::isInited()) << "the bootstrap starts with the first scene";
    ASSERT_TRUE(rt.RunUntil(Placed, 600));
    rt.RunFrames(90);

    ASSERT_TRUE(levels::ClickButton(rt, "startButton"));
    EXPECT_EQ(CurrentId(), 1);
    PlayerData::gameManager->MakeLost();
    RunSeconds(rt, 1.5f);  // the lose panel's delay
    ASSERT_TRUE(levels::ClickButton(rt, "skipButton"));
    platform::services::HouseAdNetwork* ads = testing_support::HouseAds();
    ASSERT_NE(ads, nullptr);
    ASSERT_EQ(ads->cardKind(), CardKind::Rewarded);
    RunSeconds(rt, ads->settings().rewardedLength + 0.1f);
    EXPECT_TRUE(GameManager::isWin) << "the reward skips the level";
    ASSERT_TRUE(testing_support::CloseAdCard(rt));

    RunSeconds(rt, 1.5f);  // the win panel's delay
    ASSERT_TRUE(levels::ClickButton(rt, "nextButton"));
    ASSERT_TRUE(rt.RunUntil(Placed, 600));
    EXPECT_EQ(CurrentId(), 2);
    EXPECT_EQ(PlayerData::gameManager->levelsData()->playerLevel(), 2);

    StopRuntime();  // writes the analytics files out
    const apps::AnalyticsReport report = apps::ReadAnalytics(data.path());
    EXPECT_FALSE(report.files.empty());
    EXPECT_EQ(report.damagedLines, 0);
    ASSERT_EQ(report.levels.count(1), 1u);
    const apps::LevelReport& first = report.levels.at(1);
    EXPECT_EQ(first.starts, 1);
    EXPECT_EQ(first.losses, 1);
    EXPECT_EQ(first.skips, 1);
    EXPECT_EQ(first.wins, 0) << "a skip is no win";
    EXPECT_EQ(first.rewardedPaid, 1);

    std::ostringstream out, err;
    EXPECT_EQ(apps::RunReport(data.path(), {}, out, err), 0) << err.str();
}

}  // namespace
