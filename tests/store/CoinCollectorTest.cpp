// A coin the body collects counts: one more in the level's count and in the
// saved wallet, once per coin.

#include "draggables/Coin.h"
#include "game/GameDelegate.h"
#include "platform/physics/SphereCollider.h"
#include "platform/scene/SceneBuilder.h"
#include "store/CoinCollector.h"
#include "store/CoinsData.h"
#include "support/TestSupport.h"

using namespace platform;
using engine::coin::CoinCollector;

namespace {

constexpr const char* kCoin = R"({"objects": [
  {"id": "coin", "components": [
    {"type": "Rigidbody", "mass": 1, "isKinematic": true, "useGravity": false},
    {"type": "SphereCollider", "radius": 0.3, "isTrigger": true},
    {"type": "Coin", "_rigidBody": {"ref": "coin", "component": "Rigidbody"}}]}]})";

class CoinCollectorTest : public testing_support::RuntimeTest {
protected:
    void SetUp() override {
        content.Write("assets/CoinsData.json",
                      R"({"type": "engine.coin.CoinsData", "_data": {"totalCoins": 5}})");
        content.Write("templates/Coin.json", kCoin);
        content.Write("scenes/Main.json", R"({"objects": [{"id": "coins", "components": [
            {"type": "engine.coin.CoinCollector", "_coinsData": {"asset": "assets/CoinsData.json"}}]}]})");
        StartRuntime("Main");
    }
    Coin* MakeCoin(Vector3 at) {
        std::string error;
        return Instantiate(runtime().content().LoadTemplate("templates/Coin.json", error), at,
                           IdentityRotation())
            ->GetComponent<Coin>();
    }
    Collider* Body() {
        SceneObject* o = runtime().world().Spawn("body");
        o->transform().SetPosition({0, -50, 0});
        o->tag = "Player";
        return o->AddComponent<SphereCollider>();
    }
};

TEST_F(CoinCollectorTest, EachCoinTheBodyCollectsAddsOneToTheWallet) {
    auto* wallet = runtime().content().LoadAsset<engine::coin::CoinsData>("assets/CoinsData.json");
    ASSERT_NE(wallet, nullptr);
    Coin* first = MakeCoin({0, 0, 0});
    Coin* second = MakeCoin({5, 0, 0});
    runtime().Frame(0.02f);
    Collider* body = Body();
    first->Triggered(body);
    first->Triggered(Body());  // two of the body's colliders in one step
    second->Triggered(body);
    runtime().Frame(0.02f);
    EXPECT_EQ(wallet->totalCoins(), 7);
    EXPECT_EQ(wallet->coinsCollected, 2);

    // Saved: the next run starts from it.
    StopRuntime();
    StartRuntime("Main");
    EXPECT_EQ(runtime()
                  .content()
                  .LoadAsset<engine::coin::CoinsData>("assets/CoinsData.json")
                  ->totalCoins(),
              7);
}

// The level's own count: announced with each coin, started again when a
// level is placed, and gone with the collector.
TEST_F(CoinCollectorTest, TheLevelsCountIsAnnouncedAndStartsAgainWhenALevelIsPlaced) {
    auto* wallet = runtime().content().LoadAsset<engine::coin::CoinsData>("assets/CoinsData.json");
    CoinCollector* collector = CoinCollector::current();
    ASSERT_NE(collector, nullptr);
    std::vector<int> heard;
    collector->onCollectedChanged.Add(this,
                                      std::function<void(int)>([&](int n) { heard.push_back(n); }));
    EXPECT_EQ(collector->collected(), 0);
    EXPECT_EQ(collector->totalBefore(), 5);

    Collider* body = Body();
    MakeCoin({0, 0, 0})->Triggered(body);
    MakeCoin({5, 0, 0})->Triggered(body);
    EXPECT_EQ(collector->collected(), 2);
    EXPECT_EQ(heard, (std::vector<int>{1, 2}));

    // A level placed later starts the count from the wallet as it is then.
    GameDelegate::InvokeOnLevelInited({}, {});
    EXPECT_EQ(collector->collected(), 0);
    EXPECT_EQ(collector->totalBefore(), 7);
    EXPECT_EQ(wallet->totalCoins(), 7);
    MakeCoin({10, 0, 0})->Triggered(body);
    EXPECT_EQ(collector->collected(), 1);
    EXPECT_EQ(heard, (std::vector<int>{1, 2, 0, 1}));
    collector->onCollectedChanged.RemoveAll(this);

    // Switched off: no collector to find, and coins go uncounted.
    collector->gameObject()->SetActive(false);
    EXPECT_EQ(CoinCollector::current(), nullptr);
    MakeCoin({15, 0, 0})->Triggered(body);
    EXPECT_EQ(wallet->totalCoins(), 8);
    EXPECT_EQ(collector->collected(), 1);
}

}  // namespace
