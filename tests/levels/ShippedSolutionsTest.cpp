// Every shipped level is won by its solution, played from a fresh save
// through the real scenes.

#include <fmt/format.h>

#include "game/GameManager.h"
#include "game/PlayerData.h"
#include "levels/GameSettings.h"
#include "levels/LoaderManager.h"
#include "levels/SolutionPlayer.h"
#include "player/GameCore.h"
#include "support/TestSupport.h"

using namespace platform;

namespace {

class ShippedSolutionsTest : public testing_support::RuntimeTest {};

TEST_F(ShippedSolutionsTest, EveryLevelIsWon) {
    const int count = [&] {
        StartShippedRuntime();
        auto* loader = runtime().content().LoadAsset<core::loading::LoaderManager>("assets/LoaderManager.json");
        const int n = loader ? loader->totalLevels() : 0;
        StopRuntime();
        return n;
    }();
    ASSERT_GT(count, 0);
    for (int index = 0; index < count; ++index) {
        StaticState::ResetAll();
        testing_support::TempDir fresh;
        Runtime rt(Runtime::Options{GLOOP_TEST_CONTENT_DIR, fresh.path(), 1, 1.0f / 60, false});
        auto* settings = rt.content().LoadAsset<GameSettings>("assets/GameSettings.json");
        settings->isTestingMode = true;
        settings->indexTestLevel = index;
        ASSERT_TRUE(rt.Start());
        ASSERT_TRUE(rt.RunUntil([] { return PlayerData::gameCore && !PlayerData::gameCore->balls().empty() &&
                                            !PlayerData::switchingLevel; },
                                600));
        rt.RunFrames(90);  // the balls settle
        PlayerData::gameManager->StartGame();
        std::string error;
        const Json* doc = rt.content().Document(fmt::format("solutions/Level{:02d}.json", index + 1), error);
        ASSERT_NE(doc, nullptr) << error;
        std::vector<std::string> problems;
        SolutionPlayer player(SolutionPlayer::Parse(*doc, problems));
        EXPECT_TRUE(problems.empty()) << problems.front();
        player.Attach(rt);
        rt.RunUntil([&] { return player.finished(); }, 60 * 60);
        EXPECT_TRUE(GameManager::isWin) << "level " << index + 1 << ": " << player.error();
    }
}

}  // namespace
