// The damaging obstacle's rule by layer: the body loses the level (once),
// a ball on the hands mask shrinks and regrows (found on the collider's
// object or above it), a destructible thing goes by the type rule, and
// anything else is left alone.

#include "obstacles/DamagingObstacle.h"
#include "obstacles/DestructibleObstacle.h"
#include "obstacles/DeviceTestSupport.h"
#include "player/BallMover.h"

using namespace platform;
using Obstacles::DamagingObstacle;

namespace {

// A strip of spikes: a static trigger on the "Walls" layer.
std::string SpikesOf(
    int type, const std::string& masks = R"("_bodyMask": ["Body"], "_handsMask": ["Balls"])") {
    return R"({"objects": [{"id": "spikes", "layer": "Walls", "components": [
    {"type": "BoxCollider", "size": [2, 0.3, 1], "isTrigger": true},
    {"type": "Obstacles.DamagingObstacle", )" +
           masks + R"(, "_destructType": )" + std::to_string(type) + "}]}]}";
}

std::string WallOf(int type) {
    return R"({"objects": [{"id": "wall", "components": [
    {"type": "BoxCollider", "size": [0.5, 0.5, 0.5]},
    {"type": "Obstacles.DestructibleObstacle", "_destructType": )" +
           std::to_string(type) + R"(, "_collider": {"ref": "wall", "component": "BoxCollider"},
     "_wholeVersion": {"ref": "whole"}, "_destructedVersion": {"ref": "broken"}}]},
  {"id": "whole", "parent": "wall"}, {"id": "broken", "parent": "wall", "active": false}]})";
}

constexpr int kObstacle = 0, kDraggable = 1, kAnything = 2;

class DamagingObstacleTest : public testing_support::DeviceTest {
protected:
    void SetUp() override {
        content.Write("templates/Ball.json", testing_support::kBareBallTemplate);
        StartWithGameManager();
    }
};

TEST_F(DamagingObstacleTest, EachLayerMeetsItsOwnFate) {
    struct Case {
        const char* name;
        // The touching collider: its layer, on a ball's child or not, on a
        // destructible of a type or not (-1).
        const char* layer;
        bool underABall;
        int destructible;
        bool lost, disabled, destroyed;
    };
    const Case cases[] = {
        {"the body", "Body", false, -1, true, false, false},
        // The body's rule comes first, even on something destructible.
        {"the body on a destructible", "Body", false, kObstacle, true, false, false},
        // A ball's collider, or one on a child of the ball.
        {"a ball", "Balls", true, -1, false, true, false},
        // A hands-mask collider with no ball above it: nothing to disable,
        // and it is not destroyed instead.
        {"a hand's collider with no ball", "Balls", false, kObstacle, false, false, false},
        {"a destructible of its type", "Default", false, kDraggable, false, false, true},
        {"a destructible open to anything", "Default", false, kAnything, false, false, true},
        {"a destructible of another type", "Default", false, kObstacle, false, false, false},
        {"anything else", "Walls", false, -1, false, false, false},
    };
    float x = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto* spikes = PlaceFor<DamagingObstacle>(SpikesOf(kDraggable), {x += 10, 50, 0});
        BallMover* ball =
            c.underABall ? Make<BallMover>("templates/Ball.json", {x, -50, 0}) : nullptr;
        Steps(1);
        Collider* touching = nullptr;
        Obstacles::DestructibleObstacle* target = nullptr;
        if (c.destructible >= 0) {
            target = PlaceFor<Obstacles::DestructibleObstacle>(WallOf(c.destructible), {x, -80, 0});
            touching = target->gameObject()->GetComponent<Collider>();
            touching->gameObject()->layer = Layers::NameToLayer(c.layer);
        } else {
            touching = Toucher(c.layer, ball ? &ball->transform() : nullptr);
        }
        Steps(1);
        const int lossesBefore = losses;
        spikes->OnTriggerEnter(touching);
        EXPECT_EQ(losses - lossesBefore, c.lost ? 1 : 0);
        EXPECT_EQ(GameManager::isLost, c.lost);
        if (ball) {
            EXPECT_EQ(ball->needState == BallState::Recovering ||
                          ball->currentState() == BallState::Recovering,
                      c.disabled);
        }
        if (target) {
            EXPECT_EQ(target->Destructed(), c.destroyed);
        }
        GameManager::isLost = false;
    }
}

TEST_F(DamagingObstacleTest, TheBodyLosesTheLevelOnceThroughRealContacts) {
    auto* spikes = PlaceFor<DamagingObstacle>(SpikesOf(kAnything));
    // A body falling through the strip twice.
    SceneObject* body = runtime().world().Spawn("body");
    body->layer = Layers::NameToLayer("Body");
    body->transform().SetPosition({0, 1, 0});
    body->AddComponent<SphereCollider>()->radius = 0.2f;
    auto* rb = body->AddComponent<Rigidbody>();
    rb->mass = 1;
    Steps(40);
    EXPECT_TRUE(GameManager::isLost);
    EXPECT_EQ(losses, 1);
    rb->SetPosition({0, 1, 0});
    rb->SetVelocity({0, 0, 0});
    Steps(40);
    EXPECT_EQ(losses, 1) << "a lost level is not lost again";
    (void)spikes;
}

TEST_F(DamagingObstacleTest, ValidateAsksForMasksThatDoNotOverlapAndATrigger) {
    struct Case {
        const char* name;
        std::string json;
        std::vector<std::string> fields;
    };
    const Case cases[] = {
        {"complete", SpikesOf(kAnything), {}},
        {"harms no one", SpikesOf(kAnything, R"("_bodyMask": 0)"), {"_bodyMask"}},
        {"the same layer twice",
         SpikesOf(kAnything, R"("_bodyMask": ["Body"], "_handsMask": ["Body", "Balls"])"),
         {"_handsMask"}},
        {"an unknown type", SpikesOf(4), {"_destructType"}},
        {"nothing to feel with",
         R"({"objects": [{"id": "o", "components": [{"type": "Obstacles.DamagingObstacle", "_bodyMask": ["Body"]}]}]})",
         {""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ValidationReport report;
        PlaceFor<DamagingObstacle>(c.json)->Validate(report);
        std::vector<std::string> fields;
        for (const auto& p : report.problems())
            fields.push_back(p.field);
        EXPECT_EQ(fields, c.fields);
    }
}

}  // namespace
