// The whole cycle, headless, through the real scenes and the canvas: from a
// fresh save the first level is played to a win, next is pressed, and the
// second level is current and saved.

#include <fmt/format.h>

#include "game/GameManager.h"
#include "game/PlayerData.h"
#include "levels/GameLevel.h"
#include "levels/LevelInfoSO.h"
#include "levels/LevelsData.h"
#include "levels/LevelsManager.h"
#include "levels/SolutionPlayer.h"
#include "levels/VerifyLevels.h"
#include "player/GameCore.h"
#include "support/TestSupport.h"

using namespace platform;

namespace {

class EndToEndTest : public testing_support::RuntimeTest {};

TEST_F(EndToEndTest, FirstLevelWonThenNextThroughTheCanvas) {
    Runtime& rt = StartShippedRuntime();
    ASSERT_TRUE(rt.Start());  // Loading, then Main
    auto placed = levels::PlayerPlaced;
    ASSERT_TRUE(rt.RunUntil(placed, 600));
    EXPECT_EQ(rt.scenes().activeName(), "Main");
    rt.RunFrames(90);
    ASSERT_TRUE(levels::ClickButton(rt, "startButton"));
    ASSERT_TRUE(GameManager::isPlaying());

    std::string error;
    std::vector<std::string> problems;
    SolutionPlayer player(
        SolutionPlayer::Parse(*rt.content().Document("solutions/Level01.json", error), problems));
    player.Attach(rt);
    ASSERT_TRUE(rt.RunUntil([&] { return player.finished(); }, 60 * 60));
    ASSERT_TRUE(GameManager::isWin) << player.error();
    player.Detach();

    // The win panel comes after its delay; next reloads the main scene.
    rt.RunFrames(120);
    ASSERT_TRUE(levels::ClickButton(rt, "nextButton"));
    ASSERT_TRUE(rt.RunUntil(
        [] { return core::level::LevelsManager::currentLevel() != nullptr && !GameManager::isWin; },
        120));
    const core::level::GameLevel* level = core::level::LevelsManager::currentLevel();
    ASSERT_TRUE(level->levelContainer().levelInfo);
    EXPECT_EQ(level->levelContainer().levelInfo->idLevel(), 2);
    const data::LevelsData* progress = PlayerData::gameManager->levelsData();
    EXPECT_EQ(progress->idLevel(), 1);
    EXPECT_EQ(progress->playerLevel(), 2);
    const std::string saved = data.Read("data/data.DataLevelsData.json.json");
    const Json stored = Json::parse(saved);
    EXPECT_EQ(stored["LevelsData.json"]["idLevel"], 1);
    EXPECT_EQ(stored["LevelsData.json"]["playerLevel"], 2);
}

}  // namespace
