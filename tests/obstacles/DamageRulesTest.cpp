// The layer damage rule: body loses, hands recover, the rest is destroyed.

#include "analytics/EventsLogger.h"
#include "game/GameManager.h"
#include "obstacles/DamageRules.h"
#include "platform/physics/SphereCollider.h"
#include "player/BallMover.h"
#include "support/TestSupport.h"

using namespace platform;

namespace {

// The three damage helpers are called directly with spawned colliders, so no physics contact has
// to happen first. SetUp starts a scene holding a GameManager and looks up the two layer numbers,
// and On() then makes a collider on a chosen layer, under a parent if one is given. Crate and Saw
// stand for the two sides of the destruction rule: Saw passes the call straight on to its target,
// and Crate only records that it arrived.
struct Crate : Behaviour, IDestructables {
    DestructType type = DestructType::Obstacle;
    bool destructed = false;
    Event<> listeners;
    DestructType Type() const override { return type; }
    bool Destructed() const override { return destructed; }
    Event<> OnDestructed() const override { return listeners; }
    void SetOnDestructed(Event<> l) override { listeners = std::move(l); }
    void Destruct() override { destructed = true; }
};

struct Saw : IDestructing {
    DestructType type;
    explicit Saw(DestructType t) : type(t) {}
    DestructType Type() const override { return type; }
    // Destroys without comparing types, so a crate that survives was spared by DestroyTarget and
    // not by the saw.
    void Destruct(IDestructables* t) override { t->Destruct(); }
};

class DamageRulesTest : public testing_support::RuntimeTest {
protected:
    void SetUp() override {
        content.Write("assets/Settings.json", R"({"type": "GameSettings", "totalLevels": 3})");
        content.Write("assets/Progress.json", R"({"type": "data.LevelsData", "_gameSettings": {"asset": "assets/Settings.json"}})");
        content.Write("scenes/Main.json", R"({"objects": [{"id": "gm", "components": [
            {"type": "GameManager", "_levelsData": {"asset": "assets/Progress.json"}}]}]})");
        StartRuntime("Main");
        body = Layers::NameToLayer("Body");
        hands = Layers::NameToLayer("Balls");
    }
    Collider* On(int layer, Transform* parent = nullptr) {
        SceneObject* o = runtime().world().Spawn("thing", parent);
        o->layer = layer;
        return o->AddComponent<SphereCollider>();
    }
    int body = 0, hands = 0;
};

TEST_F(DamageRulesTest, BodyLosesTheLevel) {
    const LayerMask bodyMask = LayerMask::Of(body);
    // The miss has to come before the hit: isLost is static and would already be true afterwards.
    EXPECT_FALSE(Obstacles::LoseLevelOnBody(*On(hands), bodyMask));
    EXPECT_FALSE(GameManager::isLost);
    EXPECT_TRUE(Obstacles::LoseLevelOnBody(*On(body), bodyMask));
    EXPECT_TRUE(GameManager::isLost);
}

TEST_F(DamageRulesTest, HandsRecoverFoundOnTheObjectOrItsAncestors) {
    const LayerMask handsMask = LayerMask::Of(hands);
    for (auto lookup : {Obstacles::HandLookup::Self, Obstacles::HandLookup::SelfOrAncestors}) {
        SceneObject* ballObject = runtime().world().Spawn("ball");
        auto* ball = ballObject->AddComponent<BallMover>();
        runtime().Frame();
        Collider* child = On(hands, &ballObject->transform());
        // True for both lookups, even when Self finds no BallMover on the child: the result tells
        // that the layer matched, not that a ball was disabled.
        EXPECT_TRUE(Obstacles::DisableHand(*child, handsMask, lookup));
        const bool expected = lookup == Obstacles::HandLookup::SelfOrAncestors;
        EXPECT_EQ(ball->currentState() == BallState::Recovering, expected);
        EXPECT_FALSE(Obstacles::DisableHand(*On(body), handsMask, lookup));
    }
}

TEST_F(DamageRulesTest, DestructionFollowsTheTypeRuleUnlessAnyTypeGoes) {
    Collider* c = On(0);
    auto* crate = c->gameObject()->AddComponent<Crate>();
    crate->type = DestructType::Obstacle;
    Saw draggableSaw(DestructType::Draggable);
    // True although the crate survives: a destructible was found, but Obstacle does not match the
    // saw's Draggable.
    EXPECT_TRUE(Obstacles::DestroyTarget(&draggableSaw, *c, false));
    EXPECT_FALSE(crate->destructed);
    // The same crate and saw with only the last argument changed, which lifts the type check.
    EXPECT_TRUE(Obstacles::DestroyTarget(&draggableSaw, *c, true));
    EXPECT_TRUE(crate->destructed);
    EXPECT_FALSE(Obstacles::DestroyTarget(&draggableSaw, *On(0), false));  // nothing destructible
}

}  // namespace
