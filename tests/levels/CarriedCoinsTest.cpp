// Level 19 played through the real scenes from a fresh save: the coins the
// body cannot reach come to it on a ball, and the saved wallet holds every
// coin the body collected, each once.

#include <filesystem>
#include <functional>
#include <map>
#include <vector>

#include "draggables/Coin.h"
#include "game/GameManager.h"
#include "game/PlayerData.h"
#include "levels/GameSettings.h"
#include "levels/LevelInfoSO.h"
#include "levels/LoaderManager.h"
#include "levels/SolutionPlayer.h"
#include "levels/VerifyLevels.h"
#include "player/BallMover.h"
#include "player/GameCore.h"
#include "store/CoinCollector.h"
#include "store/CoinsData.h"
#include "support/TestSupport.h"

using namespace platform;

namespace {

constexpr const char* kWalletSave = "data/engine.coin.DataCoinsData.json.json";

// The catalogue index of the level made from the template named `name`.
int CatalogueIndex(const core::loading::LoaderManager& loader, const std::string& name) {
    for (int i = 0; i < loader.totalLevels(); ++i)
        if (const LevelInfoSO* info = loader.GetLevelInfo(i);
            info && info->levelPrefab() &&
            std::filesystem::path(info->levelPrefab()->path()).stem() == name)
            return i;
    return -1;
}

class CarriedCoinsTest : public testing_support::RuntimeTest {
protected:
    ~CarriedCoinsTest() override { Coin::OnCollected().RemoveAll(this); }
};

TEST_F(CarriedCoinsTest, Level19BringsTheCoinsOutOfTheBodysReachToItAndSavesEachOnce) {
    Runtime& rt = StartShippedRuntime();
    auto* settings = rt.content().LoadAsset<GameSettings>("assets/GameSettings.json");
    auto* loader =
        rt.content().LoadAsset<core::loading::LoaderManager>("assets/LoaderManager.json");
    auto* wallet = rt.content().LoadAsset<engine::coin::CoinsData>("assets/CoinsData.json");
    ASSERT_TRUE(settings && loader && wallet);
    const int index = CatalogueIndex(*loader, "Level19");
    ASSERT_GE(index, 0) << "Level19 is not in the catalogue";
    settings->isTestingMode = true;
    settings->indexTestLevel = index;
    const int before = wallet->totalCoins();

    // Every collection, and whether a ball was carrying the coin then.
    struct Collected {
        int coin;
        bool carried;
    };
    std::vector<Collected> collected;
    Coin::OnCollected().Add(
        this, std::function<void(Coin*)>([&](Coin* coin) {
            const Transform* parent = coin->transform().parent();
            collected.push_back(
                {coin->GetInstanceID(), parent && parent->gameObject()->GetComponent<BallMover>()});
        }));

    ASSERT_TRUE(rt.Start());
    ASSERT_TRUE(rt.RunUntil(levels::PlayerPlaced, 600));
    rt.RunFrames(90);          // the coins appear one by one after the level
    std::map<int, int> times;  // collections by coin, for each coin of the level
    for (Coin* coin : rt.world().FindObjectsOfType<Coin>())
        times[coin->GetInstanceID()] = 0;
    ASSERT_FALSE(times.empty());
    ASSERT_TRUE(levels::ClickButton(rt, "startButton"));

    std::string error;
    std::vector<std::string> problems;
    const Json* doc = rt.content().Document("solutions/Level19.json", error);
    ASSERT_TRUE(doc) << error;
    SolutionPlayer player(SolutionPlayer::Parse(*doc, problems));
    ASSERT_TRUE(problems.empty()) << problems.front();
    player.Attach(rt);
    ASSERT_TRUE(rt.RunUntil([&] { return player.finished() || player.failed(); }, 60 * 90));
    player.Detach();
    ASSERT_TRUE(GameManager::isWin) << player.error();

    int carried = 0;
    for (const Collected& c : collected) {
        ASSERT_TRUE(times.count(c.coin)) << "a coin that was not in the level was collected";
        ++times[c.coin];
        carried += c.carried;
    }
    for (const auto& [coin, n] : times)
        EXPECT_EQ(n, 1) << "coin " << coin << " collected " << n << " times";
    // Two coins lie where the body cannot go: it only ever meets them on a ball.
    EXPECT_EQ(carried, 2);

    const int won = static_cast<int>(times.size());
    EXPECT_EQ(wallet->totalCoins(), before + won);
    ASSERT_NE(engine::coin::CoinCollector::current(), nullptr);
    EXPECT_EQ(engine::coin::CoinCollector::current()->collected(), won);
    ASSERT_TRUE(data.Exists(kWalletSave));
    const Json saved = Json::parse(data.Read(kWalletSave));
    EXPECT_EQ(saved["CoinsData.json"]["totalCoins"], before + won);
}

}  // namespace
