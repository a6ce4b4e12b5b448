// Rigid bodies in the fixed step: falling and landing, kinematic switches,
// per-body gravity, forces, constraints, interpolation, compound bodies,
// content loading and determinism.

#include <btBulletDynamicsCommon.h>

#include <cstring>

#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/PhysicsFixture.h"

namespace physics_test {
namespace {

using RigidbodyTest = PhysicsTest;

// Drives rigid bodies through whole fixed steps and checks where they end up, how fast they move
// and which colliders belong to them. A test places objects with the fixture's helpers, changes
// them through setters or plain fields, and calls Step, after which the simulated pose can be read
// from both the body and its transform. Tests that need project settings write project.json before
// StartRuntime, because the settings are taken up when the runtime starts. Position checks on
// resting bodies leave a few hundredths of slack for contact sinking, while bodies that no force
// or contact should touch are often compared exactly.
TEST_F(RigidbodyTest, FallingSphereLandsOnStaticBoxAndComesToRest) {
    Box("floor", {0, 0, 0}, {10, 1, 10});
    SceneObject* ball = Sphere("ball", {0, 3, 0}, 0.5f);
    Rigidbody* rb = Body(ball);
    Step(10);
    EXPECT_LT(ball->transform().position().y, 3.0f) << "it falls";
    EXPECT_LT(rb->velocity().y, -1.0f);
    // Together with the first ten steps this makes 150 steps, or 3 s at 0.02 s each, enough to
    // fall the two units to the floor and lose the landing speed.
    Step(140);
    // Resting on the floor's top face (y = 0.5) with its radius below it.
    EXPECT_NEAR(ball->transform().position().y, 1.0f, 0.03f);
    EXPECT_NEAR(rb->velocity().y, 0.0f, 0.05f);
    // The comparison is exact because the simulated pose must be what the transform holds, not a
    // rounded or late copy of it.
    EXPECT_EQ(rb->position(), ball->transform().position());
}

TEST_F(RigidbodyTest, SwitchesBetweenDynamicAndKinematicAtRunTime) {
    SceneObject* ball = Sphere("ball", {0, 5, 0}, 0.5f);
    Rigidbody* rb = Body(ball);
    Step(10);
    const float fallen = ball->transform().position().y;
    ASSERT_LT(fallen, 5.0f);

    // The fall's speed is cleared before the switch, so the body has no leftover motion when it
    // turns kinematic.
    rb->SetVelocity(Vector3(0));
    rb->SetIsKinematic(true);
    EXPECT_TRUE(rb->isKinematic());
    // MovePosition only sets a target; the pose is checked after the following Step. The target
    // must be met exactly, with no solver error on the way.
    rb->MovePosition({2, 6, 0});
    Step();
    EXPECT_EQ(ball->transform().position(), Vector3(2, 6, 0)) << "kinematic follows MovePosition";
    Step(20);
    EXPECT_EQ(ball->transform().position(), Vector3(2, 6, 0)) << "and does not fall";

    // Moving its transform moves a kinematic body too.
    ball->transform().SetPosition({1, 6, 0});
    Step();
    EXPECT_EQ(rb->position(), Vector3(1, 6, 0));

    // The last kinematic move went from x = 2 to x = 1 in one step, which as a speed would be -50
    // units per second. The x check below fails if any of that carries over into the dynamic body.
    rb->SetIsKinematic(false);
    Step(10);
    EXPECT_LT(ball->transform().position().y, 5.9f) << "dynamic again: it falls";
    EXPECT_FLOAT_EQ(ball->transform().position().x, 1.0f);
}

TEST_F(RigidbodyTest, KinematicBodyPushesDynamicOnes) {
    SceneObject* pusher = Box("pusher", {-2, 0, 0}, {1, 1, 1});
    Rigidbody* k = Body(pusher, true);
    SceneObject* ball = Sphere("ball", {0, 0, 0}, 0.5f);
    // Gravity is off for the ball, so it floats level with the pusher and sideways motion can only
    // come from contact.
    Body(ball, false, false);
    for (int i = 1; i <= 40; ++i) {
        // The pusher advances 0.05 a step, from x = -2 to x = 0 at i = 40. Its leading face, half
        // a unit ahead, meets the ball's near side at x = -0.5 when i = 20, so the second half of
        // the loop does the pushing.
        k->MovePosition({-2 + 0.05f * i, 0, 0});
        Step();
    }
    // The pusher's face is at x = 0.5; the ball stays ahead of it.
    EXPECT_GT(ball->transform().position().x, 0.5f + 0.5f - 0.05f);
}

TEST_F(RigidbodyTest, GravityCanBeSwitchedOffPerBody) {
    Rigidbody* off = Body(Sphere("off", {0, 5, 0}, 0.5f), false, false);
    Rigidbody* on = Body(Sphere("on", {3, 5, 0}, 0.5f));
    Step(25);
    // Nothing acts on this body vertically, so its height must stay bit for bit what it was; the
    // other ball shows that gravity is still on for the world.
    EXPECT_EQ(off->position().y, 5.0f);
    EXPECT_LT(on->position().y, 4.0f);

    // Without gravity a set velocity carries on unchanged.
    off->SetVelocity({1, 0, 0});
    // 50 steps of 0.02 s at speed 1 cover 1.0 unit. Any damping applied by default would show up
    // as a shortfall here.
    Step(50);
    EXPECT_NEAR(off->position().x, 1.0f, 1e-4f);
    EXPECT_EQ(off->position().y, 5.0f);

    // The switch has to reach a body that is already in the world, not just one being built.
    off->SetUseGravity(true);
    Step(10);
    EXPECT_LT(off->position().y, 5.0f);
}

TEST_F(RigidbodyTest, TakesTheSphereBoxTestFromTheProjectClosedFormUnlessTold) {
    struct Case {
        const char* physics;  // the project's physics settings
        bool closedForm;
    };
    const Case cases[] = {
        {R"({})", true},                               // not named: the cheaper test
        {R"({"closedFormSphereBox": true})", true},    // asked for
        {R"({"closedFormSphereBox": false})", false},  // the generic test, as recorded before
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.physics);
        std::string project = testing_support::MinimalProjectJson();
        // Position 1 is just behind the opening brace of the project's JSON, so the section
        // becomes its first key; the trailing comma joins it to the keys that follow.
        project.insert(1, std::string(R"("physics": )") + c.physics + ",");
        content.Write("project.json", project);
        // The runtime is started anew for each case, after the write, so that the setting checked
        // is the one just written and not one left from the case before.
        StartRuntime();
        EXPECT_EQ(physics().closedFormSphereBox(), c.closedForm);
    }
}

TEST_F(RigidbodyTest, TakesGravitySubstepsAndTheTriggerRuleFromTheProject) {
    std::string project = testing_support::MinimalProjectJson();
    project.insert(1, R"("physics": {"fixedDeltaTime": 0.01, "gravity": [0, -5, 0], "substeps": 2,
                                     "queriesHitTriggers": false},)");
    content.Write("project.json", project);
    StartRuntime();
    EXPECT_EQ(physics().substeps(), 2);
    EXPECT_FALSE(Physics::queriesHitTriggers());
    EXPECT_EQ(Physics::gravity(), Vector3(0, -5, 0));
    Rigidbody* rb = Body(Sphere("ball", {0, 0, 0}, 0.5f));
    Step(10);  // 0.1 s
    // Ten steps of 0.01 s under a gravity of -5 give 10 × 0.01 × -5 = -0.5. Both the step length
    // and the gravity must come from the project for this to hold.
    EXPECT_NEAR(rb->velocity().y, -0.5f, 1e-4f);

    // Changing gravity reaches bodies that sleep, too.
    Rigidbody* sleeper = Body(Sphere("sleeper", {5, 0, 0}, 0.5f));
    // One step gives the sleeper a speed of -0.05 before it is put to sleep. For the final check
    // to read exactly zero, sleeping must drop that speed.
    Step();
    sleeper->Sleep();
    Physics::SetGravity({0, 0, 0});
    // Taken after gravity is set to zero, so the awake ball must keep this speed unchanged over
    // the next ten steps.
    const Vector3 v = rb->velocity();
    Step(10);
    EXPECT_EQ(rb->velocity(), v);
    // If the sleeper woke with the gravity it fell asleep under, ten steps would bring it to -0.5
    // instead of zero.
    sleeper->WakeUp();
    Step(10);
    EXPECT_EQ(sleeper->velocity(), Vector3(0));
}

TEST_F(RigidbodyTest, ForceModesChangeTheVelocityAsDocumented) {
    // Mass 2, one 0.02 s step, a push of 10 along x.
    struct Case {
        // The first two modes act over the step and so carry the factor 0.02; Force and Impulse
        // are divided by the mass. The expected speeds are 0.1, 0.2, 5 and 10, far enough apart
        // that mixing up two modes fails.
        ForceMode mode;
        float expected;
    } cases[] = {
        {ForceMode::Force, 10 / 2.0f * 0.02f},
        {ForceMode::Acceleration, 10 * 0.02f},
        {ForceMode::Impulse, 10 / 2.0f},
        {ForceMode::VelocityChange, 10},
    };
    for (const Case& c : cases) {
        SceneObject* o = Sphere("ball", {0, 0, 0}, 0.5f);
        Rigidbody* rb = Body(o, false, false);
        // The mass is set on the component after the body was made, and the step that follows lets
        // it take effect before the push.
        rb->mass = 2;
        Step();  // built and settled
        rb->AddForce({10, 0, 0}, c.mode);
        Step();
        EXPECT_NEAR(rb->velocity().x, c.expected, 1e-4f) << "mode " << int(c.mode);
        // A second step without a new push shows that the force was used up: if it stayed on,
        // Force would read 0.2 here instead of 0.1.
        Step();
        EXPECT_NEAR(rb->velocity().x, c.expected, 1e-4f) << "applied once, mode " << int(c.mode);
        // Removed at once, because the next case spawns its ball at the same place and the two
        // would push each other apart.
        world().DestroyImmediate(o);
    }
}

TEST_F(RigidbodyTest, ImpulseWakesASleepingBody) {
    Box("floor", {0, 0, 0}, {10, 1, 10});
    // The ball starts exactly at its resting height, floor top 0.5 plus radius 0.5, so there is no
    // fall to settle before it is put to sleep.
    Rigidbody* rb = Body(Sphere("ball", {0, 1, 0}, 0.5f));
    Step();
    rb->Sleep();
    ASSERT_TRUE(rb->IsSleeping());
    rb->AddForce({0, 5, 0}, ForceMode::Impulse);
    // The body must count as awake as soon as the impulse is added, before any step has run.
    EXPECT_FALSE(rb->IsSleeping());
    Step(5);
    EXPECT_GT(rb->position().y, 1.1f);
}

TEST_F(RigidbodyTest, FrozenAxesDoNotMove) {
    Rigidbody* rb = Body(Sphere("ball", {0, 0, 0}, 0.5f), false, false);
    rb->constraints = RigidbodyConstraints::FreezePositionZ | RigidbodyConstraints::FreezeRotation;
    // The velocity has a part along the frozen axis and the spin is about a frozen one, so both
    // would show if the constraints were ignored: z would reach 0.4 just as x does in 20 steps.
    rb->SetVelocity({1, 0, 1});
    rb->SetAngularVelocity({0, 0, 3});
    Step(20);
    EXPECT_NEAR(rb->position().x, 0.4f, 1e-4f);
    EXPECT_EQ(rb->position().z, 0.0f);
    EXPECT_EQ(rb->rotation(), IdentityRotation());
}

TEST_F(RigidbodyTest, InterpolatesBetweenTheLastTwoSteps) {
    Rigidbody* rb = Body(Sphere("ball", {0, 0, 0}, 0.5f), false, false);
    rb->interpolation = RigidbodyInterpolation::Interpolate;
    rb->SetVelocity({5, 0, 0});
    Step(2);
    const float x = rb->position().x;  // 0.2 after two steps
    // Speed 5 moves the body 0.1 a step, so the last two poses are at 0.1 and 0.2. Alpha 0 gives
    // the older pose, 1 the newer and 0.5 the middle, 0.15.
    EXPECT_NEAR(rb->InterpolatedPosition(0).x, x - 0.1f, 1e-5f);
    EXPECT_NEAR(rb->InterpolatedPosition(0.5f).x, x - 0.05f, 1e-5f);
    EXPECT_NEAR(rb->InterpolatedPosition(1).x, x, 1e-5f);

    rb->interpolation = RigidbodyInterpolation::None;
    // With interpolation off, alpha is ignored and the current pose is returned, even for 0.
    EXPECT_EQ(rb->InterpolatedPosition(0).x, x);

    // A frame that ends a third of a step past the last step.
    rb->interpolation = RigidbodyInterpolation::Interpolate;
    // The frame runs one full step, to x = 0.3, and leaves a third of a step over as the alpha.
    // The call without an argument uses that alpha: 0.3 - 0.1 × 2/3 is about 0.233.
    runtime().Frame(Time::fixedDeltaTime * (4.0f / 3.0f));
    EXPECT_NEAR(physics().interpolationAlpha, 1.0f / 3.0f, 1e-3f);
    EXPECT_NEAR(rb->InterpolatedPosition().x, rb->position().x - 0.1f * 2.0f / 3.0f, 1e-4f);
}

TEST_F(RigidbodyTest, CollidersOnChildrenFormOneBodyWithTheirRigidbody) {
    Box("floor", {0, 0, 0}, {20, 1, 20});
    SceneObject* root = world().Spawn("dumbbell");
    root->transform().SetPosition({0, 3, 0});
    // The root has a rigid body but no collider of its own; its shape comes entirely from the two
    // children attached below, before the first step.
    Rigidbody* rb = Body(root);
    SceneObject* left = Sphere("left", {-1.5f, 3, 0}, 0.5f);
    SceneObject* right = Sphere("right", {1.5f, 3, 0}, 0.5f);
    // Parenting must keep the spheres where they are in the world. If their positions were reread
    // as local ones, they would sit at y = 6, three units above the root, and the height checks
    // would fail.
    left->transform().SetParent(&root->transform());
    right->transform().SetParent(&root->transform());
    Step(150);
    EXPECT_EQ(left->GetComponent<Collider>()->attachedRigidbody(), rb);
    EXPECT_EQ(right->GetComponent<Collider>()->attachedRigidbody(), rb);
    // It rests on both spheres: the body's origin, between them, hangs in the air.
    EXPECT_NEAR(root->transform().position().y, 1.0f, 0.03f);
    EXPECT_NEAR(left->transform().position().y, 1.0f, 0.03f);
    EXPECT_NEAR(right->transform().position().y, 1.0f, 0.03f);
    EXPECT_EQ(Box("other", {10, 10, 10}, {1, 1, 1})->GetComponent<Collider>()->attachedRigidbody(),
              nullptr);
}

TEST_F(RigidbodyTest, CollidersJoinAndLeaveRigidbodiesAtRunTime) {
    SceneObject* ball = Sphere("ball", {0, 5, 0}, 0.5f);
    Rigidbody* rb = Body(ball);
    Step(10);
    const float y = rb->position().y;
    // Without its rigid body the collider is static where it is.
    rb->SetEnabled(false);
    Step(10);
    // Exactly the height noted before, since a static collider takes no gravity and must not be
    // nudged by the change.
    EXPECT_EQ(ball->transform().position().y, y);
    EXPECT_EQ(ball->GetComponent<Collider>()->attachedRigidbody(), nullptr);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 10, 0}, {0, -1, 0}, hit));
    EXPECT_EQ(hit.collider, ball->GetComponent<Collider>());
    rb->SetEnabled(true);
    Step(10);
    EXPECT_LT(rb->position().y, y);

    // A static box put under a kinematic carrier moves with it.
    SceneObject* carrier = world().Spawn("carrier");
    Rigidbody* k = Body(carrier, true);
    SceneObject* box = Box("box", {0, 0, 5}, {1, 1, 1});
    // This step brings the box into the world as a static collider on its own, so that the
    // parenting afterwards has to move it over to the carrier's body.
    Step();
    box->transform().SetParent(&carrier->transform());
    Step();
    EXPECT_EQ(box->GetComponent<Collider>()->attachedRigidbody(), k);
    k->MovePosition({3, 0, 0});
    Step();
    // The box keeps its offset (0, 0, 5) from the carrier, so moving the carrier to x = 3 puts it
    // at (3, 0, 5).
    EXPECT_EQ(box->transform().position(), Vector3(3, 0, 5));
    // Transform and collision shape could drift apart, so a ray from the carrier's new place
    // checks the shape itself. The hit names both the box's collider and the carrier's body.
    ASSERT_TRUE(Physics::Raycast({3, 0, 0}, {0, 0, 1}, hit));
    EXPECT_EQ(hit.collider, box->GetComponent<Collider>());
    EXPECT_EQ(hit.rigidbody, k);
    // Moved on its body, it is hit where it went.
    box->transform().SetLocalPosition({0, 0, 8});
    Step();
    ASSERT_TRUE(Physics::Raycast({3, 0, 0}, {0, 0, 1}, hit));
    // The box's centre is now 8 units along the ray and its near face half a unit closer, hence
    // 7.5.
    EXPECT_NEAR(hit.distance, 7.5f, 1e-4f);
}

// A carried item: a kinematic body under a moving body rides along, whichever
// of the two joined the world first (an item switched on after its carrier
// came in joins after it).
TEST_F(RigidbodyTest, AKinematicChildBodyRidesItsMovingParent) {
    struct Case {
        const char* what;
        bool childFirst;  // the child's body joins the world before the parent's
        bool kinematicParent;
    } cases[] = {
        // Pushed by its velocity, like a dragged ball.
        {"dynamic parent, child joined first", true, false},
        {"dynamic parent, child joined later", false, false},
        // Moved by MovePosition.
        {"kinematic parent, child joined first", true, true},
        {"kinematic parent, child joined later", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A trigger, as a coin is: it does not push its carrier.
        auto spawnItem = [&] {
            SceneObject* o = Sphere("item", {0, 0, 0}, 0.2f);
            o->GetComponent<Collider>()->isTrigger = true;
            Body(o, true, false);
            // Stepping here makes the item's body join the world at this moment, so calling the
            // lambda before or after the carrier is made decides which of the two joins first.
            Step();
            return o;
        };
        SceneObject* item = c.childFirst ? spawnItem() : nullptr;
        SceneObject* carrier = Sphere("carrier", {0, 0, 0}, 0.1f);
        Rigidbody* parent = Body(carrier, c.kinematicParent, false);
        Step();
        if (!c.childFirst) item = spawnItem();
        // Item and carrier both sit at the origin when they are joined, so the distance between
        // them later is purely the item's lag.
        item->transform().SetParent(&carrier->transform(), true);
        if (!c.kinematicParent) parent->SetVelocity({5, 0, 0});  // 0.1 a step
        for (int i = 1; i <= 10; ++i) {
            // The kinematic carrier needs a new target for each step, while the dynamic one coasts
            // on its velocity. Both cover 0.1 a step and reach x = 1.0 after ten.
            if (c.kinematicParent) parent->MovePosition({0.1f * i, 0, 0});
            Step();
        }
        EXPECT_NEAR(carrier->transform().position().x, 1.0f, 1e-3f);
        // At most a step behind its carrier.
        EXPECT_NEAR(item->transform().position().x, carrier->transform().position().x,
                    0.1f + 1e-3f);
        // The carrier goes before the next case spawns at the same place, and the step after it
        // lets the world take up the removal.
        Destroy(carrier);
        Step();
    }
}

TEST_F(RigidbodyTest, DisablingAColliderRemovesItFromTheWorld) {
    SceneObject* floor = Box("floor", {0, 0, 0}, {10, 1, 10});
    Rigidbody* rb = Body(Sphere("ball", {0, 1, 0}, 0.5f));
    Step(30);
    // The ball must be at rest on the floor first; otherwise falling below zero later would not
    // show that a resting body was woken.
    ASSERT_NEAR(rb->position().y, 1.0f, 0.03f);
    floor->GetComponent<Collider>()->SetEnabled(false);
    Step(30);
    EXPECT_LT(rb->position().y, 0.0f) << "the resting ball wakes and falls through";
}

TEST_F(RigidbodyTest, StaticCollidersFollowTheirTransformAndEdits) {
    SceneObject* floor = Box("floor", {0, 0, 0}, {10, 1, 10});
    Rigidbody* rb = Body(Sphere("ball", {0, 1, 0}, 0.5f));
    Step(30);
    // Raising the floor lifts the ball resting on it: top 0.7, ball at 1.2.
    floor->transform().SetPosition({0, 0.2f, 0});
    Step(30);
    EXPECT_NEAR(rb->position().y, 1.2f, 0.03f);
    // A thicker floor after the collider woke: top 0.9.
    floor->GetComponent<BoxCollider>()->size = {10, 1.4f, 10};
    Step(30);
    EXPECT_NEAR(rb->position().y, 1.4f, 0.03f);
    // World scale counts too: 1.4 × 1.25 thick, top 1.075.
    floor->transform().SetLocalScale({1, 1.25f, 1});
    Step(30);
    EXPECT_NEAR(rb->position().y, 1.575f, 0.03f);
}

TEST_F(RigidbodyTest, CapsuleAndMeshCollidersHoldBodiesUp) {
    // A triangle-mesh floor: two triangles spanning 20 × 20 at y = 0.
    SceneObject* floor = world().Spawn("mesh floor");
    // The index order 0, 2, 1 makes the triangles' normals point up, towards the capsule.
    floor->AddComponent<MeshCollider>()->SetMesh(
        {{-10, 0, -10}, {10, 0, -10}, {10, 0, 10}, {-10, 0, 10}}, {0, 2, 1, 0, 3, 2});
    SceneObject* capsule = world().Spawn("capsule");
    capsule->transform().SetPosition({0, 3, 0});
    auto* c = capsule->AddComponent<CapsuleCollider>();
    c->radius = 0.25f;
    // The height includes both caps: half of 2 puts the centre 1.0 above the floor. If the caps
    // came on top of it, the capsule would rest at 1.25.
    c->height = 2;
    Rigidbody* rb = Body(capsule);
    // Without this a capsule balanced on its round cap could tip over and come to rest lower, on
    // its side.
    rb->constraints = RigidbodyConstraints::FreezeRotation;
    Step(150);
    // Standing upright on its lower cap.
    EXPECT_NEAR(rb->position().y, 1.0f, 0.05f);
}

TEST_F(RigidbodyTest, LayerCollisionMatrixDecidesWhatCollides) {
    std::string project = testing_support::MinimalProjectJson();
    project.insert(1, R"("ignoredLayerPairs": [["Balls", "Balls"]],)");
    content.Write("project.json", project);
    StartRuntime();
    // The balls' index has to be the layer that the project's settings know as "Balls", or the
    // ignored pair would not apply to them.
    const int walls = 6, balls = 7;
    Box("floor", {0, 0, 0}, {20, 1, 20}, walls);
    Rigidbody* lower = Body(Sphere("lower", {0, 1, 0}, 0.5f, balls));
    // Starts above the lower ball in the same column. Ignoring each other, both end at floor top
    // plus radius, 1.0, in the same place.
    Rigidbody* upper = Body(Sphere("upper", {0, 2.5f, 0}, 0.5f, balls));
    Rigidbody* base = Body(Sphere("base", {4, 1, 0}, 0.5f, balls));
    // The control pair: same placement, but the upper ball is on layer 0, so it stops at 1.0 + 0.5
    // + 0.5 = 2.0.
    Rigidbody* top = Body(Sphere("top", {4, 2.5f, 0}, 0.5f, 0));
    // A ball balanced on another would roll off at the slightest sideways push, so both may only
    // move vertically.
    top->constraints =
        RigidbodyConstraints::FreezePositionX | RigidbodyConstraints::FreezePositionZ;
    base->constraints = top->constraints;
    Step(100);
    EXPECT_NEAR(lower->position().y, 1.0f, 0.03f);
    EXPECT_NEAR(upper->position().y, 1.0f, 0.03f) << "balls pass through balls";
    EXPECT_NEAR(base->position().y, 1.0f, 0.03f);
    EXPECT_NEAR(top->position().y, 2.0f, 0.03f) << "the default layer rests on a ball";
}

TEST_F(RigidbodyTest, SubstepCallbacksRunOncePerSubstep) {
    std::vector<float> ticks;
    // The test itself is the key under which the callback is registered. The callback writes to a
    // local vector by reference, so it must be removed before the test returns.
    physics().onSubstep.Add(this,
                            std::function<void(float)>([&](float dt) { ticks.push_back(dt); }));
    Step(3);
    const int n = physics().substeps();
    ASSERT_EQ(ticks.size(), size_t(3 * n));
    for (float dt : ticks)
        EXPECT_FLOAT_EQ(dt, Time::fixedDeltaTime / n);
    physics().onSubstep.RemoveAll(this);
}

// What a rope solver does inside the step: find colliders behind Bullet
// objects and push a ball's Bullet body directly.
TEST_F(RigidbodyTest, SubstepCodeReachesTheBulletBodies) {
    SceneObject* ball = Sphere("ball", {0, 0, 0}, 0.5f);
    Rigidbody* rb = Body(ball, false, false);
    // The Bullet body must be available right after the component is set up, before any step has
    // run.
    btRigidBody* body = physics().BulletBodyOf(*rb);
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(PhysicsWorld::ColliderOf(body), ball->GetComponent<Collider>());
    physics().onSubstep.Add(
        this, std::function<void(float)>([&](float) {
            body->setLinearVelocity(body->getLinearVelocity() + btVector3(1, 0, 0));
        }));
    Step();
    physics().onSubstep.RemoveAll(this);
    const int n = physics().substeps();
    // Every substep adds 1 to the speed, so n substeps leave n. With n = 2 the first substep moves
    // at 0 and the second at 1, which makes the distance below 1 × 0.01 = 0.01.
    EXPECT_NEAR(rb->velocity().x, float(n), 1e-5f);
    // Each substep moved with the speed the callbacks before it had given.
    EXPECT_NEAR(rb->position().x, Time::fixedDeltaTime / n * (n * (n - 1) / 2.0f), 1e-5f);
}

TEST_F(RigidbodyTest, BodiesAuthoredInContentSimulate) {
    content.Write("scenes/Main.json", R"({"objects": [
        {"id": "floor", "position": [0, 0, 0], "components": [{"type": "BoxCollider", "size": [10, 1, 10]}]},
        {"id": "ball", "position": [0, 4, 0], "layer": 7, "components": [
            {"type": "SphereCollider", "radius": 0.25, "center": [0, 0, 0]},
            {"type": "Rigidbody", "mass": 2, "drag": 0, "useGravity": true, "isKinematic": false,
             "constraints": 8, "interpolation": 1}]},
        {"id": "ramp", "position": [-3, 0, 0], "components": [{"type": "MeshCollider",
            "vertices": [[-1, 0.5, -1], [1, 0.5, -1], [1, 0.5, 1], [-1, 0.5, 1]], "triangles": [0, 2, 1, 0, 3, 2]}]},
        {"id": "pebble", "position": [-3, 3, 0], "components": [
            {"type": "BoxCollider", "size": [0.5, 0.5, 0.5], "center": [0, 0.25, 0]}, {"type": "Rigidbody"}]},
        {"id": "post", "position": [3, 1, 0], "components": [
            {"type": "CapsuleCollider", "radius": 0.2, "height": 1, "direction": 1, "isTrigger": true}]}
    ]})");
    StartRuntime("Main");
    Step(150);
    auto bodies = world().FindObjectsOfType<Rigidbody>();
    // Five objects are authored, but only the ball and the pebble carry a Rigidbody. The indexing
    // below relies on them being returned in the order the scene lists them.
    ASSERT_EQ(bodies.size(), 2u);
    Rigidbody* ball = bodies[0];
    // The pebble's box sits above its origin, on the mesh's face at y = 0.5.
    EXPECT_NEAR(bodies[1]->position().y, 0.5f, 0.03f);
    EXPECT_EQ(ball->mass, 2.0f);
    // Shows that the authored number 8 is read as the bit for a frozen z position.
    EXPECT_EQ(ball->constraints, RigidbodyConstraints::FreezePositionZ);
    // The authored radius 0.25 on the floor's top at 0.5 gives 0.75; a default radius or size
    // would put the ball elsewhere.
    EXPECT_NEAR(ball->position().y, 0.75f, 0.03f);
    auto* post = world().FindObjectOfType<CapsuleCollider>();
    ASSERT_NE(post, nullptr);
    EXPECT_TRUE(post->isTrigger);
}

// The same scripted scene, built and run twice, ends bitwise equal.
TEST_F(RigidbodyTest, SameScriptedSceneRunsBitwiseEqual) {
    // Each run starts its own runtime and builds everything again in the same order, so nothing
    // from the first run should influence the second.
    auto run = [&] {
        StartRuntime();
        Box("floor", {0, 0, 0}, {20, 1, 20});
        for (int i = 0; i < 6; ++i)
            Box("wall" + std::to_string(i), {-6.0f + 2.5f * i, 1.5f, 0}, {0.5f, 2, 2});
        std::vector<Rigidbody*> bodies;
        for (int i = 0; i < 8; ++i) {
            // Odd bodies are spheres and even ones boxes, slightly offset in height and depth, so
            // that the scene has mixed contacts and not a symmetrical stack.
            SceneObject* o =
                i % 2 ? Sphere("s", {-4.0f + i, 3.0f + 0.3f * i, 0.1f * i}, 0.4f)
                      : Box("b", {-4.0f + i, 4.0f + 0.2f * i, -0.1f * i}, {0.6f, 0.6f, 0.6f});
            bodies.push_back(Body(o));
        }
        std::vector<float> trace;
        for (int s = 0; s < 200; ++s) {
            // The events hang on step numbers, not on time or on state, so both runs get them at
            // the same point. They cover a push and a switch to kinematic and back while other
            // bodies are moving.
            if (s == 50) bodies[3]->AddForce({3, 4, 0}, ForceMode::Impulse);
            if (s == 80) bodies[4]->SetIsKinematic(true);
            if (s == 81) bodies[4]->MovePosition({0, 3, 0});
            if (s == 120) bodies[4]->SetIsKinematic(false);
            Step();
        }
        for (Rigidbody* rb : bodies) {
            const Vector3 p = rb->position();
            const Quaternion q = rb->rotation();
            // Seven floats per body, 56 for the eight, taken after the last step: a difference
            // arising earlier counts if it still shows in the final poses.
            trace.insert(trace.end(), {p.x, p.y, p.z, q.x, q.y, q.z, q.w});
        }
        return trace;
    };
    const std::vector<float> first = run();
    const std::vector<float> second = run();
    ASSERT_EQ(first.size(), second.size());
    // Comparing bytes is stricter than comparing floats: 0 and -0 would count as different.
    EXPECT_EQ(std::memcmp(first.data(), second.data(), first.size() * sizeof(float)), 0);
}

}  // namespace
}  // namespace physics_test
