// The shipped hazard and machine templates, in the shipped main scene and
// in front of its level (so that the main camera sees them): spikes and the
// saw hurt a ball and lose the level on the body, the pin breaks the box it
// drops onto, the belt carries a core off its end, and the cannon shoots a
// core through the breakable wall above it.

#include "draggables/Box.h"
#include "draggables/Core.h"
#include "game/GameManager.h"
#include "obstacles/Cannon.h"
#include "obstacles/ConveyorBelt.h"
#include "obstacles/DestructibleObstacle.h"
#include "obstacles/DisappearingFragments.h"
#include "obstacles/Peen.h"
#include "platform/core/Time.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "player/BallMover.h"
#include "support/TestSupport.h"

using namespace platform;

namespace {

// In front of the level, in the camera's view.
constexpr float kZ = -3;

class HazardTemplatesTest : public testing_support::RuntimeTest {
protected:
    void SetUp() override {
        StartShippedRuntime("Main");
        runtime().RunFrames(5);
    }
    template <class T>
    T* At(const std::string& path, float x, float y) {
        SceneObject* root = nullptr;
        std::string error;
        if (Template* t = runtime().content().LoadTemplate(path, error))
            root = Instantiate(t, {x, y, kZ}, IdentityRotation());
        EXPECT_NE(root, nullptr) << path << ": " << error;
        return root ? root->GetComponentInChildren<T>(true) : nullptr;
    }
    // A sphere falling from `y` on `layer`, with a ball's mover when asked.
    Rigidbody* Drop(const std::string& layer, float x, float y, bool ball) {
        SceneObject* o = runtime().world().Spawn("dropped " + layer);
        o->layer = Layers::NameToLayer(layer);
        o->transform().SetPosition({x, y, kZ});
        o->AddComponent<SphereCollider>()->radius = 0.2f;
        auto* rb = o->AddComponent<Rigidbody>();
        rb->constraints = RigidbodyConstraints(56);
        if (ball) o->AddComponent<BallMover>()->_rigidbody = Ref<Rigidbody>(rb);
        return rb;
    }
    void Seconds(float s) {
        for (float t = 0; t < s; t += Time::fixedDeltaTime)
            runtime().Frame(Time::fixedDeltaTime);
    }
};

TEST_F(HazardTemplatesTest, HazardsShrinkABallAndLoseTheLevelOnTheBody) {
    struct Case {
        const char* hazard;
        const char* layer;
        bool ball, lost;
    };
    const Case cases[] = {
        {"templates/devices/Spikes.json", "Balls", true, false},
        {"templates/devices/Spikes.json", "Body", false, true},
        {"templates/devices/Saw.json", "Balls", true, false},
        {"templates/devices/Saw.json", "Body", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.hazard << ", " << c.layer);
        StartShippedRuntime("Main");
        runtime().RunFrames(5);
        ASSERT_NE(At<Component>(c.hazard, 0, -1), nullptr);
        Rigidbody* dropped = Drop(c.layer, 0, 0.5f, c.ball);
        Seconds(1);
        EXPECT_EQ(GameManager::isLost, c.lost);
        if (c.ball) {
            auto* ball = dropped->GetComponent<BallMover>();
            EXPECT_EQ(ball->currentState(), BallState::Recovering);
        }
    }
}

TEST_F(HazardTemplatesTest, ThePinBreaksTheBoxItDropsOnto) {
    auto* pin = At<Obstacles::Peen>("templates/devices/Pin.json", 0, 2.5f);
    Box* box = At<Box>("templates/items/Box.json", 0, -0.3f);
    ASSERT_NE(pin, nullptr);
    ASSERT_NE(box, nullptr);
    Seconds(0.5f);
    EXPECT_FALSE(box->Destructed());
    pin->Activate();
    Seconds(0.5f);
    EXPECT_TRUE(box->Destructed());
    EXPECT_LT(pin->transform().position().y, 2.5f - 3 + 1e-3f) << "down for good";
}

TEST_F(HazardTemplatesTest, TheBeltCarriesACoreOffItsEnd) {
    auto* belt = At<Obstacles::ConveyorBelt>("templates/devices/ConveyorBelt.json", 0, -1);
    Core* core = At<Core>("templates/items/Core.json", 1, -0.5f);
    ASSERT_NE(belt, nullptr);
    ASSERT_NE(core, nullptr);
    Seconds(0.1f);
    EXPECT_EQ(core->transform().position().y, -0.5f) << "held where placed";
    core->Detach();  // as a ball lets it go
    Seconds(0.5f);
    const float from = core->transform().position().x;
    Seconds(1);
    EXPECT_NEAR(core->transform().position().x - from, -belt->speed(), 0.05f);
    Seconds(3);
    EXPECT_LT(core->transform().position().y, -1.5f) << "off the end";
}

TEST_F(HazardTemplatesTest, TheCannonShootsACoreThroughTheWallAbove) {
    auto* cannon = At<Obstacles::Cannon>("templates/devices/Cannon.json", 0, -3.2f);
    Core* core = At<Core>("templates/items/Core.json", 0, -1.8f);
    auto* wall =
        At<Obstacles::DestructibleObstacle>("templates/devices/DestructibleWall.json", 0, 1.5f);
    ASSERT_NE(cannon, nullptr);
    ASSERT_NE(core, nullptr);
    ASSERT_NE(wall, nullptr);
    Ref<Core> shot(core);
    Seconds(0.1f);
    core->Detach();
    Seconds(3);
    EXPECT_TRUE(wall->Destructed());
    EXPECT_FALSE(shot) << "gone in its burst";
    const auto pieces = wall->gameObject()->GetComponentsInChildren<DisappearingFragments>(true);
    EXPECT_FALSE(pieces.empty());
    Seconds(3);
    EXPECT_TRUE(wall->gameObject()->GetComponentsInChildren<DisappearingFragments>(true).empty())
        << "the pieces have shrunk away";
}

}  // namespace
