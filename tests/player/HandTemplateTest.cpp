// The shipped claw (templates/devices/ManipulatorHand.json) with a shipped
// key: the ball at the end of its cable picks draggables up the way a
// player's ball does, once the claw is switched on.

#include <cstdio>

#include "draggables/Key.h"
#include "platform/anim/Animator.h"
#include "platform/core/Time.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/MeshRenderer.h"
#include "platform/rope/Solver.h"
#include "player/BallMover.h"
#include "player/ManipulatorHand.h"
#include "support/TestSupport.h"

using namespace platform;

namespace {

class HandTemplateTest : public testing_support::RuntimeTest {
protected:
    void SetUp() override {
        StartShippedRuntime();
        auto* solver = Make<rope::Solver>("templates/devices/ManipulatorHand.json", {0, 0, 0});
        ASSERT_NE(solver, nullptr);
        root = solver->gameObject();
        hand = root->GetComponentInChildren<DraggableObjects::ManipulatorHand>();
        ASSERT_NE(hand, nullptr);
        ball = hand->ballMover();
        ASSERT_NE(ball, nullptr);
        // Made after the claw, as a level's items are made after its devices.
        key = Make<Key>("templates/items/KeyGreen.json", {1.0f, -2.0f, 0});
        ASSERT_NE(key, nullptr);
        Steps(2);
    }
    void Steps(int n) {
        for (int i = 0; i < n; ++i)
            runtime().Frame(Time::fixedDeltaTime);
    }
    // What the player control does while the pointer holds the ball.
    void Hold(const Vector3& at) {
        ball->selected = true;
        ball->needState = BallState::Picked;
        ball->needPosition = at;
    }
    Color Lamp() const {
        return ball->transform()
            .Find("lamp")
            ->gameObject()
            ->GetComponent<MeshRenderer>()
            ->EffectiveColor("_BaseColor");
    }
    // The lamp shows a button's colours: red off, green on (after the fade).
    void ExpectLamp(const char* hex) const {
        const Color c = Lamp();
        unsigned r = 0, g = 0, b = 0;
        std::sscanf(hex, "#%02x%02x%02x", &r, &g, &b);
        EXPECT_NEAR(c.r, r / 255.0f, 1e-4f) << hex;
        EXPECT_NEAR(c.g, g / 255.0f, 1e-4f) << hex;
        EXPECT_NEAR(c.b, b / 255.0f, 1e-4f) << hex;
    }
    bool Closing() const {
        return ball->GetComponent<Animator>()->GetBool(Animator::StringToHash("activate"));
    }

    SceneObject* root = nullptr;
    DraggableObjects::ManipulatorHand* hand = nullptr;
    BallMover* ball = nullptr;
    Key* key = nullptr;
};

TEST_F(HandTemplateTest, OffItHangsStillAndTakesNothing) {
    const Vector3 hung = ball->transform().position();
    EXPECT_NEAR(hung.y, -2.0f, 1e-3f);
    ExpectLamp("#ef4b55");
    Hold(key->transform().position());
    Steps(30);
    EXPECT_LT(glm::distance(ball->transform().position(), hung), 1e-3f);
    EXPECT_NE(key->transform().parent(), &ball->transform());
}

TEST_F(HandTemplateTest, OnItsBallCarriesAKeyAndLetsItFallWhenReleased) {
    hand->Activate();
    Hold(key->transform().position());
    Steps(30);
    ASSERT_EQ(key->transform().parent(), &ball->transform()) << "picked up";
    EXPECT_EQ(ball->currentState(), BallState::Grab);
    EXPECT_TRUE(Closing()) << "the fingers close on what is in reach";
    ExpectLamp("#3ccf6e");

    // Carried across: the key keeps to the ball.
    Hold({-0.6f, -1.6f, 0});
    Steps(40);
    EXPECT_LT(glm::distance(ball->transform().position(), Vector3(-0.6f, -1.6f, 0)), 0.1f);
    EXPECT_LT(glm::distance(key->transform().position(), ball->transform().position()), 0.05f);

    // Let go: the key falls on its own and the claw swings down to hang from its cable.
    ball->selected = false;
    Steps(150);
    EXPECT_NE(key->transform().parent(), &ball->transform());
    EXPECT_LT(key->transform().position().y, -3.0f);
    const Vector3 p = ball->transform().position();
    EXPECT_LT(std::abs(p.x), 0.2f);
    EXPECT_NEAR(p.y, -2.0f, 0.15f);
    EXPECT_FALSE(Closing()) << "nothing in reach any more";
}

}  // namespace
