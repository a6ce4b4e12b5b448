// The ball on real physics: sticking to walls, dropping, dragging, damage
// and the last-ball tint.

#include "game/GameFeedback.h"
#include "game/GameManager.h"
#include "game/PlayerData.h"
#include "input/ClickAndDrag.h"
#include "platform/core/Time.h"
#include "platform/input/Pointer.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "platform/scene/SceneBuilder.h"
#include "player/BallMover.h"
#include "player/BlobScaler.h"
#include "player/GameCore.h"
#include "support/TestSupport.h"

using namespace platform;

namespace {

// A ball as the player templates make it, on the Balls layer, playing in z = 0.
// Its collider is no bigger than the stick offset, so it can reach its stick point.
constexpr const char* kBallTemplate = R"({"objects": [
  {"id": "ball", "layer": "Balls", "tag": "Balls", "components": [
    {"type": "Rigidbody", "mass": 1, "constraints": 120},
    {"type": "SphereCollider", "radius": 0.1},
    {"type": "MeshFilter", "mesh": "Sphere"},
    {"type": "MeshRenderer"},
    {"type": "BlobScaler"},
    {"type": "BallMover", "_wallsLayer": ["Walls"],
     "_collider": {"ref": "ball", "component": "SphereCollider"},
     "_rigidbody": {"ref": "ball", "component": "Rigidbody"},
     "_renderer": {"ref": "ball", "component": "MeshRenderer"},
     "_blobScaler": {"ref": "ball", "component": "BlobScaler"}}]}]})";

class BallMoverTest : public testing_support::RuntimeTest {
protected:
    void SetUp() override {
        // The template has to be on disk before MakeBall loads it.
        content.Write("templates/Ball.json", kBallTemplate);
        StartRuntime();
    }

    BallMover* MakeBall(Vector3 at) {
        std::string error;
        Template* t = runtime().content().LoadTemplate("templates/Ball.json", error);
        SceneObject* o = Instantiate(t, at, IdentityRotation());
        return o->GetComponent<BallMover>();
    }
    // The layer is the one the template's _wallsLayer names. The size is the full extent, so a
    // wall centred at x = 1 and 1 wide has its near surface at x = 0.5.
    SceneObject* Wall(const std::string& name, Vector3 center, Vector3 size) {
        SceneObject* o = runtime().world().Spawn(name);
        o->layer = Layers::NameToLayer("Walls");
        o->transform().SetPosition(center);
        o->AddComponent<BoxCollider>()->size = size;
        return o;
    }
    // Each frame is given exactly one fixed time step, so n counts physics steps and results don't
    // depend on the real clock.
    void Step(int n = 1) {
        for (int i = 0; i < n; ++i) runtime().Frame(Time::fixedDeltaTime);
    }
    // Held by the player at `at`, then let go.
    void HoldAndRelease(BallMover* ball, Vector3 at) {
        // Sets the same fields a pointer drag would drive, then clears only selected. What
        // follows, sticking or dropping, is left to the ball's own steps, so callers have to keep
        // stepping after this returns.
        ball->needState = BallState::Picked;
        ball->selected = true;
        ball->needPosition = at;
        Step(3);
        ball->selected = false;
    }
    // The step limit turns a ball that never sticks into a failed assertion instead of an endless
    // loop. The state is read after a step, so at least one always runs.
    bool RunUntilStuck(BallMover* ball, int maxSteps = 200) {
        for (int i = 0; i < maxSteps; ++i) {
            Step();
            if (ball->currentState() == BallState::Sticked) return true;
        }
        return false;
    }
};

TEST_F(BallMoverTest, LetGoBesideASideWallSticksOnItsStickPoint) {
    Wall("wall", {1.0f, 0, 0}, {1, 4, 1});  // surface at x = 0.5
    BallMover* ball = MakeBall({0, 0, 0});
    HoldAndRelease(ball, {0, 0, 0});
    ASSERT_TRUE(RunUntilStuck(ball));
    const Vector3 p = ball->_rigidbody->position();
    // The stick point lies 0.1 off the surface: 0.5 - 0.1 = 0.4.
    EXPECT_NEAR(p.x, 0.4f, 1e-4f);
    EXPECT_NEAR(p.y, 0.0f, 0.05f);
    // The normal points from the wall back towards the ball, so a wall on the right gives -1.
    EXPECT_NEAR(ball->wallNormal().x, -1, 1e-5f);
    EXPECT_NEAR(ball->wallNormal().y, 0, 1e-5f);
    EXPECT_TRUE(ball->_rigidbody->isKinematic());
    // Side walls give 0.925 and floors 1.075, as the corner test below shows.
    EXPECT_FLOAT_EQ(ball->GetComponent<BlobScaler>()->normalScale, 0.925f);
}

// The floor's surface is 0.3 away and the side wall's 0.5, so the floor supplies the normal and
// the height: -0.3 + 0.1 = -0.2. The side wall still sets x: 0.5 - 0.1 = 0.4. The ball therefore
// sits clear of both surfaces.
TEST_F(BallMoverTest, InACornerTheCloserFloorWinsWithTheWallsX) {
    Wall("side", {1.0f, 0, 0}, {1, 4, 1});     // surface x = 0.5
    Wall("floor", {0, -0.8f, 0}, {4, 1, 1});   // surface y = -0.3
    BallMover* ball = MakeBall({0, 0, 0});
    HoldAndRelease(ball, {0, 0, 0});
    ASSERT_TRUE(RunUntilStuck(ball));
    EXPECT_NEAR(ball->wallPosition().x, 0.4f, 1e-4f);
    EXPECT_NEAR(ball->wallPosition().y, -0.2f, 1e-4f);
    EXPECT_NEAR(ball->wallNormal().x, 0, 1e-5f);
    EXPECT_NEAR(ball->wallNormal().y, 1, 1e-5f);
    EXPECT_FLOAT_EQ(ball->GetComponent<BlobScaler>()->normalScale, 1.075f);
}

TEST_F(BallMoverTest, LetGoInTheOpenDropsFromRest) {
    Wall("far", {2.0f, 0, 0}, {1, 4, 1});  // surface x = 1.5: out of reach
    BallMover* ball = MakeBall({0, 0, 0});
    ball->needState = BallState::Picked;
    ball->selected = true;
    ball->needPosition = {0, 1, 0};
    Step(30);
    EXPECT_NEAR(ball->_rigidbody->position().y, 1, 0.01f);  // held at the pointer
    ball->selected = false;
    Step(2);
    EXPECT_EQ(ball->currentState(), BallState::MidAir);
    // Sampled after the release, so the comparison measures the fall alone and not the earlier
    // pull up to y = 1.
    const float y = ball->_rigidbody->position().y;
    Step(10);
    EXPECT_LT(ball->_rigidbody->position().y, y);  // falling, not flying on
    EXPECT_FALSE(ball->nearWall);
}

TEST_F(BallMoverTest, StuckBallDropsWhenItsWallGoesUnlessLevelsSwitch) {
    for (bool switching : {false, true}) {
        SceneObject* wall = Wall("wall", {1.0f, 0, 0}, {1, 4, 1});
        BallMover* ball = MakeBall({0, 0, 0});
        HoldAndRelease(ball, {0, 0, 0});
        ASSERT_TRUE(RunUntilStuck(ball));
        // Set once the ball is stuck and just before the wall goes, so it affects the loss of the
        // wall and not the sticking.
        PlayerData::switchingLevel = switching;
        runtime().world().Destroy(wall);
        Step(2);
        EXPECT_EQ(ball->currentState(), switching ? BallState::Sticked : BallState::MidAir) << switching;
        // The flag is global and would otherwise carry over into later tests. The ball goes as
        // well, so the second pass doesn't meet the first one's.
        PlayerData::switchingLevel = false;
        runtime().world().Destroy(ball->gameObject());
        Step();
    }
}

TEST_F(BallMoverTest, DraggingIntoAWallStopsAtTheSweepPoint) {
    Wall("wall", {2.0f, 0, 0}, {1, 4, 1});  // surface x = 1.5
    BallMover* ball = MakeBall({0, 0, 0});
    ball->needState = BallState::Picked;
    ball->selected = true;
    // The wall fills x 1.5..2.5, so a ball that simply took the pointer's position would end up on
    // its far side. The sweep stops it one stick offset short of the surface, at 1.5 - 0.1 = 1.4.
    ball->needPosition = {4, 0, 0};  // inside and beyond the wall
    Step(40);
    EXPECT_EQ(ball->currentState(), BallState::Picked);
    EXPECT_LT(ball->_rigidbody->position().x, 1.5f);
    EXPECT_NEAR(ball->_rigidbody->position().x, 1.4f, 0.05f);
}

TEST_F(BallMoverTest, DisableShrinksWaitsRegrowsThenDrops) {
    BallMover* ball = MakeBall({0, 5, 0});
    ball->needState = BallState::Picked;
    ball->selected = true;
    ball->needPosition = {0, 5, 0};
    Step(3);
    ball->Disable();
    EXPECT_EQ(ball->currentState(), BallState::Recovering);
    // The collider stays off for the whole recovery and is back on by the time the ball is MidAir
    // again.
    EXPECT_FALSE(ball->Collider()->enabled());
    ball->Disable();  // already recovering: nothing restarts
    auto scale = [&] { return ball->transform().localScale().x; };
    const float dt = 1.0f / 60.0f;
    // Small frames let the timed phases advance as they do in play. The 1e-4 keeps rounding in the
    // summed t from adding a frame: 0.15 seconds is 9 frames of 1/60.
    auto runFor = [&](float seconds) {
        for (float t = 0; t < seconds - 1e-4f; t += dt) runtime().Frame(dt);
    };
    // The checks fall at running totals of 0.15, 0.55, 1.15 and 1.75 seconds: shrunk to nothing,
    // still waiting, partly regrown, and full size and dropping.
    runFor(0.15f);
    EXPECT_FLOAT_EQ(scale(), 0);
    runFor(0.4f);
    EXPECT_FLOAT_EQ(scale(), 0);  // still waiting
    runFor(0.6f);
    EXPECT_GT(scale(), 0.2f);
    EXPECT_LT(scale(), 1.0f);
    EXPECT_EQ(ball->currentState(), BallState::Recovering);
    runFor(0.6f);
    EXPECT_FLOAT_EQ(scale(), 1);
    EXPECT_EQ(ball->currentState(), BallState::MidAir);
    EXPECT_TRUE(ball->Collider()->enabled());
}

TEST_F(BallMoverTest, TheLastStuckPlayerBallTurnsGrey) {
    Wall("wall", {1.0f, 0, 0}, {1, 8, 1});
    SceneObject* player = runtime().world().Spawn("player");
    auto* core = player->AddComponent<GameCore>();
    BallMover* a = MakeBall({0, 0, 0});
    BallMover* b = MakeBall({0, 2, 0});
    a->transform().SetParent(&player->transform());
    b->transform().SetParent(&player->transform());
    // The balls are parented first because CollectBalls is handed the player object they hang
    // under.
    core->CollectBalls(player);
    // Placed as the player control places them: probed where they start.
    a->MoveToStartPoint({0, 0, 0});
    // b waits 2 units from the wall's surface at x = 0.5, out of reach, so a is the one stuck ball
    // in the first half.
    b->MoveToStartPoint({-1.5f, 2, 0});
    auto tint = [](BallMover* ball) {
        return ball->GetComponent<MeshRenderer>()->material()->color();
    };
    const Color grey = BallMover::kLastBallTint, white{1, 1, 1, 1};

    HoldAndRelease(a, {0, 0, 0});
    ASSERT_TRUE(RunUntilStuck(a));
    // One more step after sticking, before the count and the tints are read.
    Step();
    EXPECT_EQ(core->CheckStickedBalls(), 1);
    EXPECT_EQ(tint(a), grey);
    EXPECT_EQ(tint(b), white);

    HoldAndRelease(b, {0, 2, 0});
    ASSERT_TRUE(RunUntilStuck(b));
    Step();
    // a has to have held on all this time: the count of 2 and its return to white both depend on
    // it.
    EXPECT_EQ(a->currentState(), BallState::Sticked);
    EXPECT_EQ(core->CheckStickedBalls(), 2);
    EXPECT_EQ(tint(a), white);
    EXPECT_EQ(tint(b), white);
    // Tinting one ball does not tint the other: each has its own material.
    EXPECT_NE(a->GetComponent<MeshRenderer>()->material(), b->GetComponent<MeshRenderer>()->material());
}

TEST_F(BallMoverTest, TheSameScriptedSceneRunsBitwiseTheSame) {
    auto run = [&] {
        Wall("wall", {1.0f, 0, 0}, {1, 4, 1});
        BallMover* ball = MakeBall({0, 0.5f, 0});
        std::vector<Vector3> trace;
        ball->needState = BallState::Picked;
        ball->selected = true;
        for (int i = 0; i < 60; ++i) {
            // The path depends on i alone, so both runs get identical input. It swings x within
            // ±0.3 and y between 0.3 and 0.7, beside the wall's surface at x = 0.5.
            ball->needPosition = {0.3f * std::sin(i * 0.2f), 0.5f + 0.2f * std::cos(i * 0.3f), 0};
            Step();
            trace.push_back(ball->_rigidbody->position());
        }
        // Tracing goes on after the release, so the 120 positions cover both the dragged ball and
        // the free one.
        ball->selected = false;
        for (int i = 0; i < 60; ++i) {
            Step();
            trace.push_back(ball->_rigidbody->position());
        }
        return trace;
    };
    const auto first = run();
    // Starts the runtime again so that the second run builds its wall and ball in a new world, not
    // beside the first pair.
    StartRuntime();
    const auto second = run();
    ASSERT_EQ(first.size(), second.size());
    // Compares bytes with no tolerance, so a difference in the last bit fails, and so does 0
    // against -0. The step number shows where the runs part.
    for (size_t i = 0; i < first.size(); ++i)
        ASSERT_EQ(std::memcmp(&first[i], &second[i], sizeof(Vector3)), 0) << "step " << i;
}

}  // namespace

namespace {

// What the ball tells the game's listeners of its drops and landings.
TEST_F(BallMoverTest, AFreeBallFallingOntoTheFloorLandsOnce) {
    struct Case {
        const char* what;
        float height;  // above the floor's surface, to the ball's centre
        int landings;
    };
    // The collider's radius is 0.1, so the ball falls 1.4 units in the first case and 0.02 in the
    // second. Impact speed grows with the square root of the drop, so 70 times less height makes
    // it about 8 times slower, roughly 0.6 units a second.
    const Case cases[] = {
        // Dropped from 1.5 units it meets the floor at ~5 units a second.
        {"from high up", 1.5f, 1},
        // Set down just above the floor it touches too slowly to be heard.
        {"from just above", 0.12f, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SceneObject* floor = Wall("floor", {0, -0.5f, 0}, {8, 1, 1});  // surface y = 0
        BallMover* ball = MakeBall({0, c.height, 0});
        int landings = 0;
        // The lambda holds a reference to this pass's landings, so it must be removed before that
        // variable goes out of scope. The fixture pointer is the key that RemoveAll uses below.
        GameFeedback::onMoment.Add(this, [&landings](const FeedbackMoment& m) {
            landings += m.kind == FeedbackKind::BallLanded;
        });
        Step(90);
        // The floor is on the Walls layer as well, yet a ball that nobody held and let go stays
        // MidAir while it rests there.
        EXPECT_EQ(ball->currentState(), BallState::MidAir);
        EXPECT_EQ(landings, c.landings);
        GameFeedback::onMoment.RemoveAll(this);
        runtime().world().Destroy(ball->gameObject());
        runtime().world().Destroy(floor);
        Step();
    }
}

// Contacts that come again within a moment (a bounce, a rattle against the
// wall) are the same landing; a held ball lands on nothing.
TEST_F(BallMoverTest, ALandingIsToldOnceAMoment) {
    // No floor and no steps here: contacts are handed straight to OnCollisionEnter and the clock
    // is moved by hand, which fixes speed and spacing exactly.
    BallMover* ball = MakeBall({0, 0, 0});
    int landings = 0;
    GameFeedback::onMoment.Add(this, [&landings](const FeedbackMoment& m) {
        landings += m.kind == FeedbackKind::BallLanded;
    });
    Collision hit;
    hit.relativeVelocity = {0, -4, 0};
    Collision graze;
    // About 1.4 units a second in all, against 4 for the hit; the speed that counts as a landing
    // lies between the two.
    graze.relativeVelocity = {1, -1, 0};
    struct Case {
        const char* what;
        float after;  // seconds of game time since the last case
        const Collision* contact;
        int landings;  // so far
    };
    // The contacts come at 0, 0.1, 0.6 and 0.7 seconds. The last hit counts although it follows
    // the graze by the same 0.1 that silenced the bounce: the quiet time runs from the last
    // landing told, and a graze too slow to be told does not renew it.
    const Case cases[] = {
        {"a hit", 0, &hit, 1},
        {"a bounce right after", 0.1f, &hit, 1},
        {"a slow graze later", 0.5f, &graze, 1},
        {"a hit later", 0.1f, &hit, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Time::time += c.after;
        ball->OnCollisionEnter(*c.contact);
        EXPECT_EQ(landings, c.landings);
    }
    ball->needState = BallState::Picked;
    // Called directly because no step runs to apply needState.
    ball->SwitchState();
    // A full second is past the quiet time, since 0.7 was enough above. Being held is then the one
    // reason left for silence.
    Time::time += 1;
    ball->OnCollisionEnter(hit);
    EXPECT_EQ(landings, 2) << "held";
    GameFeedback::onMoment.RemoveAll(this);
}

}  // namespace

namespace {

// The player control refuses to pull the last stuck ball and says so (the
// level 2 hint listens); with another ball holding on the press picks it.
class LastBallRefusalTest : public BallMoverTest {};

TEST_F(LastBallRefusalTest, PressingTheLastStuckBallLeavesItAndTellsTheListeners) {
    // The wall spans y -4..4, so balls at y = 0 and y = 2 can both stick to it.
    Wall("wall", {1.0f, 0, 0}, {1, 8, 1});
    // The camera looks at the balls' plane, z = 0, from z = -15. The test needs it to turn a
    // ball's position into a pointer position.
    content.Write("templates/Core.json", R"({"objects": [
      {"id": "core", "components": [{"type": "GameCore", "_ballsLayer": ["Balls"]}]},
      {"id": "camera", "parent": "core", "tag": "MainCamera", "position": [0, 0, -15],
       "components": [{"type": "Camera", "fieldOfView": 35}]}]})");
    std::string error;
    SceneObject* root = Instantiate(runtime().content().LoadTemplate("templates/Core.json", error),
                                    Vector3(0), IdentityRotation());
    ASSERT_TRUE(root) << error;
    GameCore* core = runtime().world().FindObjectOfType<GameCore>();
    ASSERT_TRUE(core);
    BallMover* a = MakeBall({0, 0, 0});
    // 2 units from the wall's surface, so a is the last stuck ball during the first press.
    BallMover* b = MakeBall({-1.5f, 2, 0});
    SceneObject* player = runtime().world().Spawn("player");
    a->transform().SetParent(&player->transform());
    b->transform().SetParent(&player->transform());
    core->CollectBalls(player);
    a->MoveToStartPoint({0, 0, 0});
    HoldAndRelease(a, {0, 0, 0});
    ASSERT_TRUE(RunUntilStuck(a));

    std::vector<BallMover*> told;
    // The event is static and the lambda refers to the local told, so the listener has to be
    // removed before the test returns.
    GameCore::onLastBallHeld.Add(this, std::function<void(BallMover*)>(
                                           [&](BallMover* ball) { told.push_back(ball); }));
    GameManager::isStarted = true;
    // Presses where the ball appears on screen and runs one step. The click flag and the pointer
    // are left down, so a release must come before the next press.
    auto press = [&](BallMover* ball) {
        const Vector3 at = Camera::main()->WorldToScreenPoint(ball->transform().position());
        input::ClickAndDrag::isClickedDown = true;
        Pointer::Feed(true, {at.x, at.y});
        Step();
    };
    press(a);
    ASSERT_EQ(core->CheckStickedBalls(), 1);
    EXPECT_EQ(told, std::vector<BallMover*>{a});
    // Refused means nothing was picked up: no ball, no drag, and a still on the wall.
    EXPECT_EQ(core->pickedBall(), nullptr);
    EXPECT_FALSE(core->ballDragging());
    EXPECT_EQ(a->currentState(), BallState::Sticked);

    // With b holding on too, a comes off and nothing is told.
    input::ClickAndDrag::isClickedDown = false;
    Pointer::Feed(false, {0, 0});
    Step();
    HoldAndRelease(b, {0, 2, 0});
    ASSERT_TRUE(RunUntilStuck(b));
    // Drops the earlier refusal, so an empty list afterwards speaks for the second press alone.
    told.clear();
    press(a);
    EXPECT_TRUE(told.empty());
    EXPECT_EQ(core->pickedBall(), a);
    // This flag is shared as well; left set, it would look like a click to whatever runs next.
    input::ClickAndDrag::isClickedDown = false;
    GameCore::onLastBallHeld.RemoveAll(this);
}

}  // namespace
