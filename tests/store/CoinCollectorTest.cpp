// A coin the body collects counts: one more in the level's count and in the
// saved wallet, once per coin.

#include "draggables/Coin.h"
#include "platform/physics/SphereCollider.h"
#include "platform/scene/SceneBuilder.h"
#include "store/CoinsData.h"
#include "support/TestSupport.h"

using namespace platform;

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

}  // namespace
