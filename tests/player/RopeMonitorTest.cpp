// The rope stretch monitor and the manipulator hand.

#include "draggables/DraggableObject.h"
#include "game/GameFeedback.h"
#include "platform/anim/Animator.h"
#include "platform/core/Time.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/render/MeshRenderer.h"
#include "platform/rope/Attachment.h"
#include "platform/rope/Rope.h"
#include "platform/rope/Solver.h"
#include "platform/scene/SceneBuilder.h"
#include "platform/scene/Validator.h"
#include "player/BallMover.h"
#include "player/ManipulatorHand.h"
#include "player/RopeSolver.h"
#include "support/TestSupport.h"

using namespace platform;

namespace {

// A straight 2-unit rope from an anchor to a ball, watched by a monitor
// whose maximum is `max`.
std::string MonitoredRope(float max) {
    // The maximum is spliced between two raw strings with std::to_string, which prints six
    // decimals, so 1.5f arrives as 1.500000. The anchor sits at x = 0 and the ball at x = 2, which
    // makes the rest length 2; tests pick `max` relative to that number. Particle and collider
    // collisions are turned off in the solver so that they cannot push the rope out of line.
    return R"({"objects": [
  {"id": "root", "components": [{"type": "rope.Solver", "collideParticles": false, "collideWithColliders": false},
                                {"type": "rope.FixedUpdater"}]},
  {"id": "anchor", "parent": "root", "position": [0, 0, 0]},
  {"id": "ball", "parent": "root", "position": [2, 0, 0], "layer": "Balls", "components": [
    {"type": "Rigidbody", "constraints": 120}, {"type": "SphereCollider", "radius": 0.1},
    {"type": "BallMover", "_wallsLayer": ["Walls"], "_rigidbody": {"ref": "ball", "component": "Rigidbody"},
     "_collider": {"ref": "ball", "component": "SphereCollider"}}]},
  {"id": "rope", "parent": "root", "components": [
    {"type": "rope.Rope", "solver": {"ref": "root", "component": "rope.Solver"}},
    {"type": "rope.Attachment", "attachmentType": "static", "target": {"ref": "anchor", "component": "Transform"}, "particleGroup": "start"},
    {"type": "rope.Attachment", "attachmentType": "dynamic", "target": {"ref": "ball", "component": "Transform"}, "particleGroup": "end"},
    {"type": "RopeSolver", "_trackedRope": {"ref": "rope", "component": "rope.Rope"}, "_maxRopeLength": )" +
           std::to_string(max) + R"(,
     "_startTarget": {"ref": "anchor", "component": "Transform"}, "_endTarget": {"ref": "ball", "component": "Transform"}}]}]})";
}

// There is no SetUp here: each test calls Build itself because the maximum is part of the template
// and has to be chosen before it is loaded. The four pointers are borrowed from the instantiated
// scene and hold nothing until Build has run.
class RopeMonitorTest : public testing_support::RuntimeTest {
protected:
    // The template has to be written before LoadTemplate reads it, and one frame has to pass
    // before the monitor's rest length and end particles can be checked. A failed ASSERT in here
    // leaves Build alone, not the calling test, which would then go on with null pointers.
    void Build(float max) {
        content.Write("templates/Monitored.json", MonitoredRope(max));
        StartRuntime();
        std::string error;
        root = Instantiate(runtime().content().LoadTemplate("templates/Monitored.json", error));
        ASSERT_NE(root, nullptr) << error;
        monitor = root->GetComponentInChildren<RopeSolver>();
        rope = root->GetComponentInChildren<rope::Rope>();
        ball = root->GetComponentInChildren<BallMover>();
        runtime().Frame(Time::fixedDeltaTime);  // Start
        // Turned off after the first frame rather than in the template, so that start-up still
        // runs with a working updater.
        root->GetComponent<rope::FixedUpdater>()->SetEnabled(false);  // lengths are laid by hand below
    }
    // Lays the rope straight along x to the given length.
    void LayTo(float length) {
        // Particle i goes to length * i / (n - 1): five particles laid to 3 stand at 0, 0.75, 1.5,
        // 2.25 and 3, so the segments add up to exactly the asked length. The rope needs at least
        // two particles, or the divisor is zero.
        rope::Solver* s = rope->solver();
        const auto& idx = rope->solverIndices();
        // A rope's particles live in slots of the solver's shared arrays, so particle i is reached
        // through idx[i] and not through i itself.
        for (size_t i = 0; i < idx.size(); ++i)
            s->positions[idx[i]] = Vector4(length * i / (idx.size() - 1), 0, 0, 0);
    }
    // Setting needState is just a request; SwitchState makes it the current state at once, without
    // a frame. nearWall is raised last as a marker: a drop is expected to clear it, which shows a
    // drop even where needState would read the same either way.
    void Hold(BallState state) {
        ball->needState = state;
        ball->SwitchState();
        ball->nearWall = true;
    }

    SceneObject* root = nullptr;
    RopeSolver* monitor = nullptr;
    rope::Rope* rope = nullptr;
    BallMover* ball = nullptr;
};

TEST_F(RopeMonitorTest, StretchAndTheDropOfAnOverStretchedHeldBall) {
    Build(3);
    EXPECT_NEAR(monitor->minRopeLength(), 2, 1e-4f);
    // The monitor keeps solver slots, not positions within the rope, so they compare with the two
    // ends of solverIndices.
    EXPECT_EQ(monitor->firstParticle, rope->solverIndices().front());
    EXPECT_EQ(monitor->lastParticle, rope->solverIndices().back());
    struct Case {
        float length;
        BallState held;
        float stretch;
        bool drops;
    } cases[] = {
        {1.5f, BallState::Picked, 0, false},  {2.0f, BallState::Picked, 0, false},
        {2.5f, BallState::Picked, 0.5f, false}, {3.0f, BallState::Picked, 1, false},
        {3.5f, BallState::Picked, 1.5f, true},  {3.5f, BallState::Sticked, 1.5f, false},
        {3.5f, BallState::MidAir, 1.5f, false},
    };
    // Hold runs again for each row, which undoes the drop of an earlier row and keeps the rows
    // independent of their order.
    for (const Case& c : cases) {
        Hold(c.held);
        LayTo(c.length);
        // Called directly with no frame in between, so the result depends on nothing but the state
        // and the particle positions just set.
        monitor->SolveLenght();
        EXPECT_NEAR(monitor->ropeStretch, c.stretch, 1e-4f) << c.length;
        EXPECT_FLOAT_EQ(monitor->tension(), monitor->ropeStretch * 10);
        // The drop is read from needState because it is a request for MidAir. In the MidAir row
        // both outcomes would read the same here, so it is the nearWall check that proves nothing
        // was dropped.
        EXPECT_EQ(ball->needState, c.drops ? BallState::MidAir : c.held) << c.length;
        EXPECT_EQ(ball->nearWall, !c.drops) << c.length;
    }
}

// A maximum of 2 equals the rest length and leaves a stretch range of 0. The length of 5 laid
// below would give 3 / 0, an infinite stretch that would also drop the ball; the expected answer
// is a stretch of exactly 0 and a ball still held.
TEST_F(RopeMonitorTest, AMaximumNotAboveTheRestLengthIsAContentErrorAndNeverDivides) {
    Build(2);
    EXPECT_TRUE(log.Contains("_maxRopeLength", true));
    Hold(BallState::Picked);
    LayTo(5);
    monitor->SolveLenght();
    EXPECT_EQ(monitor->ropeStretch, 0);
    EXPECT_EQ(ball->needState, BallState::Picked);

    // The second half finds the same mistake through content validation, without instantiating the
    // rope. It uses a maximum below the rest length, 1.5 against 2, so both the equal and the
    // smaller case are covered, and a content folder of its own with a project file.
    testing_support::TempDir dir;
    dir.Write("project.json", testing_support::MinimalProjectJson());
    dir.Write("templates/Monitored.json", MonitoredRope(1.5f));
    // The fixture's pointers belong to the runtime stopped here, and nothing after this line uses
    // them.
    StopRuntime();
    World world;
    Content c(Content::Options{dir.path(), false});
    const ValidationReport report = ValidateContent(c, world);
    // An ASSERT because the next lines index problem 0, which does not exist in an empty report.
    // Exactly one problem also means that the rest of the template passes validation.
    ASSERT_EQ(report.size(), 1u);
    EXPECT_EQ(report.problems()[0].field, "_maxRopeLength");
    // The problem names the template id of the object that carries the RopeSolver component.
    EXPECT_EQ(report.problems()[0].object, "rope");
}

TEST_F(RopeMonitorTest, ClosestParticleKeepsTheFirstOfATie) {
    Build(3);
    LayTo(2);
    const auto& idx = rope->solverIndices();
    // Both query points lie on the rope's line but beyond its ends: -1 is 1 unit from the first
    // particle and 5 is 3 units from the last, so the answer has to be an end particle.
    EXPECT_EQ(monitor->FindClosestRopeParticle({-1, 0, 0}), idx.front());
    EXPECT_EQ(monitor->FindClosestRopeParticle({5, 0, 0}), idx.back());
    // The nearest particle is at x = 2, 498 units away. With no candidate in range the result is
    // 0, not a negative marker.
    EXPECT_EQ(monitor->FindClosestRopeParticle({500, 0, 0}), 0);  // nothing within 100 units
}

// ---- the manipulator hand --------------------------------------------------

constexpr const char* kHand = R"({"objects": [
  {"id": "root", "components": [{"type": "rope.Solver"}, {"type": "rope.FixedUpdater"}]},
  {"id": "base", "parent": "root", "position": [0, 4, 0]},
  {"id": "hand", "parent": "root", "position": [0, 2, 0], "components": [
    {"type": "Rigidbody", "constraints": 120}, {"type": "SphereCollider", "radius": 0.3, "isTrigger": true},
    {"type": "MeshFilter", "mesh": "Sphere"}, {"type": "MeshRenderer"}, {"type": "rope.ColliderLink"},
    {"type": "Animator", "parameters": [{"name": "activate", "type": "bool"}]},
    {"type": "DraggableObjects.ManipulatorHand",
     "_ballMover": {"ref": "grip", "component": "BallMover"},
     "_solver": {"ref": "root", "component": "rope.Solver"}, "_rope": {"ref": "rope", "component": "rope.Rope"},
     "_base": {"ref": "base", "component": "Transform"}, "_hand": {"ref": "hand", "component": "Transform"},
     "_rigidBody": {"ref": "hand", "component": "Rigidbody"}, "_renderer": {"ref": "hand", "component": "MeshRenderer"},
     "_animator": {"ref": "hand", "component": "Animator"},
     "_activatedColor": [0, 1, 0, 1], "_deactivatedColor": [1, 0, 0, 1], "_fadeColorTime": 0.5}]},
  {"id": "grip", "parent": "hand", "layer": "Balls", "components": [
    {"type": "BallMover", "_playerBall": false, "_wallsLayer": ["Walls"]}]},
  {"id": "rope", "parent": "root", "components": [{"type": "rope.Rope", "solver": {"ref": "root", "component": "rope.Solver"}}]}]})";

// The base stands at y = 4 and the hand at y = 2, so a rope built between them should be 2 units
// long. The template's rope carries no particles until a test runs GenerateBlueprint, and the fade
// between red and green takes 0.5 seconds.
class HandTest : public testing_support::RuntimeTest {
protected:
    void SetUp() override {
        content.Write("templates/Hand.json", kHand);
        StartRuntime();
        std::string error;
        root = Instantiate(runtime().content().LoadTemplate("templates/Hand.json", error));
        ASSERT_NE(root, nullptr) << error;
        hand = root->GetComponentInChildren<DraggableObjects::ManipulatorHand>();
        renderer = hand->GetComponent<MeshRenderer>();
        animator = hand->GetComponent<Animator>();
        grip = root->GetComponentInChildren<BallMover>(true);
        runtime().Frame();  // Start
    }
    Color Shown() const { return renderer->EffectiveColor("_BaseColor"); }
    // Adding 1/60 repeatedly gathers rounding error, and the 1e-4 slack keeps that from causing
    // one frame too many: 0.25 seconds runs 15 frames, 0.6 runs 36 and 0.05 runs 3.
    void RunFor(float seconds) {
        for (float t = 0; t < seconds - 1e-4f; t += 1.0f / 60) runtime().Frame(1.0f / 60);
    }
    // Returns the collider and not the object, because that is what the trigger methods take. The
    // DraggableObject component beside it is what makes the hand list it.
    Collider* Draggable(const char* name) {
        SceneObject* o = runtime().world().Spawn(name);
        o->AddComponent<DraggableObjects::DraggableObject>();
        return o->AddComponent<SphereCollider>();
    }

    SceneObject* root = nullptr;
    DraggableObjects::ManipulatorHand* hand = nullptr;
    MeshRenderer* renderer = nullptr;
    Animator* animator = nullptr;
    BallMover* grip = nullptr;
};

// Walks the hand through off, on, off in mid-fade, and on twice. The grip's enabled flag follows
// each switch at once, whereas the colour takes the fade time, so the two are checked at different
// moments.
TEST_F(HandTest, StartsOffThenFadesOnAndOff) {
    EXPECT_FALSE(grip->enabled());
    EXPECT_TRUE(hand->GetComponent<Rigidbody>()->isKinematic());
    EXPECT_EQ(Shown(), (Color{1, 0, 0, 1}));

    hand->Activate();
    EXPECT_TRUE(grip->enabled());
    EXPECT_FALSE(hand->GetComponent<Rigidbody>()->isKinematic());
    EXPECT_GT(Shown().g, 0);  // the first fade step runs at once
    // Half of the 0.5 second fade, so green should be near 0.5; the wide bounds leave room for the
    // step that already ran inside Activate.
    RunFor(0.25f);
    EXPECT_GT(Shown().g, 0.3f);
    EXPECT_LT(Shown().g, 0.8f);
    // Switched off mid-fade: it fades back from where it got to.
    hand->Deactivate();
    const float reached = Shown().g;
    EXPECT_FALSE(grip->enabled());
    EXPECT_FALSE(hand->GetComponent<Rigidbody>()->isKinematic());  // stays dynamic
    EXPECT_LT(Shown().g, reached + 1e-6f);
    EXPECT_GT(Shown().g, reached - 0.1f);
    // Longer than a whole fade, so the colour has arrived wherever it started from. The comparison
    // after it is exact: the fade has to end on the configured colour itself, not merely close to
    // it.
    RunFor(0.6f);
    EXPECT_EQ(Shown(), (Color{1, 0, 0, 1}));

    hand->Activate();
    // A second call while already on must neither toggle the hand back nor keep the fade from
    // reaching its end.
    hand->Activate();
    RunFor(0.6f);
    EXPECT_EQ(Shown(), (Color{0, 1, 0, 1}));
    EXPECT_TRUE(grip->enabled());
}

// The trigger methods are called by hand with no frame between them, so the parameter has to
// change inside the calls. The list goes from empty to a, then a and b, then b, and back to empty,
// and the parameter is true exactly while something is listed.
TEST_F(HandTest, ActivateParameterFollowsTheDraggablesInItsTrigger) {
    const int activate = Animator::StringToHash("activate");
    Collider* a = Draggable("a");
    Collider* b = Draggable("b");
    SceneObject* plain = runtime().world().Spawn("plain");
    Collider* notDraggable = plain->AddComponent<SphereCollider>();

    // A collider without a DraggableObject must not be listed, or the fingers would close on it.
    hand->OnTriggerEnter(notDraggable);
    EXPECT_FALSE(animator->GetBool(activate));
    hand->OnTriggerEnter(a);
    EXPECT_TRUE(animator->GetBool(activate));
    EXPECT_TRUE(log.Contains("TRIGE", false));
    hand->OnTriggerEnter(b);
    // One of two leaves. Clearing the parameter on any exit would open the fingers while b is
    // still inside.
    hand->OnTriggerExit(a);
    EXPECT_TRUE(animator->GetBool(activate));
    hand->OnTriggerExit(a);  // not listed any more: nothing changes
    EXPECT_TRUE(animator->GetBool(activate));
    hand->OnTriggerExit(b);
    EXPECT_FALSE(animator->GetBool(activate));
    EXPECT_TRUE(hand->triggeredObjects().empty());
}

TEST_F(HandTest, GeneratesAStraightPinnedRopeFromBaseToHand) {
    auto* rope = root->GetComponentInChildren<rope::Rope>();
    ASSERT_EQ(rope->activeParticleCount(), 0);
    // GenerateBlueprint is a routine that is run by the frames that follow, so the rope is
    // inspected after those three frames and not straight after this call.
    hand->StartRoutine(hand->GenerateBlueprint());
    runtime().RunFrames(3);
    ASSERT_GE(rope->activeParticleCount(), 2);
    EXPECT_NEAR(rope->restLength(), 2, 0.01f);
    const rope::Solver* s = rope->solver();
    // The ends are taken from the first and last element, which follow the rope's order, instead
    // of trusting slot order. Solver positions can be compared with the template's world points
    // directly because the root was not moved. The updater is still running here, hence the looser
    // distances.
    const Vector3 first(s->positions[rope->elements().front().particle1]);
    const Vector3 last(s->positions[rope->elements().back().particle2]);
    EXPECT_LT(glm::distance(first, Vector3(0, 4, 0)), 0.02f);
    EXPECT_LT(glm::distance(last, Vector3(0, 2, 0)), 0.05f);
    ASSERT_EQ(rope->pinConstraints().batches().size(), 1u);
    // One pin for each end, both in the same batch, matching the two attachments counted next.
    EXPECT_EQ(rope->pinConstraints().batches()[0].activeConstraintCount(), 2);
    EXPECT_EQ(rope->gameObject()->GetComponents<rope::Attachment>().size(), 2u);
    // An inverse mass of 10 is a mass of 0.1 per particle. It holds for the end particles too:
    // they are kept in place by the pins, not by an inverse mass of 0.
    for (int i : rope->solverIndices()) EXPECT_FLOAT_EQ(s->invMasses[i], 10);
}

TEST_F(HandTest, DestroyedOrDeactivatedDraggablesAreDroppedByTheNextPhysicsStep) {
    // Neither way out sends a trigger exit, so the hand has to notice itself.
    const int activate = Animator::StringToHash("activate");
    struct Case {
        const char* how;
        // A plain function pointer is enough, since the lambdas below capture nothing and get the
        // world and collider as arguments.
        void (*leave)(World&, Collider*);
    } cases[] = {
        {"destroyed", [](World& w, Collider* c) { w.Destroy(c->gameObject()); }},
        {"deactivated", [](World&, Collider* c) { c->gameObject()->SetActive(false); }},
        // The object stays, but it is no longer a draggable.
        {"draggable removed",
         [](World& w, Collider* c) {
             // Just the component goes; its object and collider stay alive and active, so checking
             // the collider alone would not reveal that the entry is out of date.
             w.Destroy(c->gameObject()->GetComponent<DraggableObjects::DraggableObject>());
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        Collider* a = Draggable("a");
        Collider* b = Draggable("b");
        hand->OnTriggerEnter(a);
        hand->OnTriggerEnter(b);
        c.leave(runtime().world(), a);
        // Three frames, time for a deferred destroy to be carried out and for the hand's physics
        // step to drop the entry.
        RunFor(0.05f);
        EXPECT_EQ(hand->triggeredObjects().size(), 1u);
        EXPECT_TRUE(animator->GetBool(activate));  // b is still inside
        c.leave(runtime().world(), b);
        RunFor(0.05f);
        // The list ends each case empty, so the next case starts from the same state.
        EXPECT_TRUE(hand->triggeredObjects().empty());
        EXPECT_FALSE(animator->GetBool(activate));
    }
}

TEST_F(HandTest, TriggerEventsBeforeThePhysicsStepSkipADeadEntry) {
    // Enter and exit arrive in the same step as the death, before any physics step.
    const int activate = Animator::StringToHash("activate");
    Collider* a = Draggable("a");
    hand->OnTriggerEnter(a);
    // DestroyImmediate makes the entry dead at once, with no frame in which the hand could drop
    // it. `a` must not be used after this.
    runtime().world().DestroyImmediate(a->gameObject());
    Collider* b = Draggable("b");
    hand->OnTriggerEnter(b);
    // One entry and not two: listing b also removed the dead one. Had it stayed, the exit of b
    // would leave the list non-empty and the fingers closed.
    ASSERT_EQ(hand->triggeredObjects().size(), 1u);
    EXPECT_TRUE(animator->GetBool(activate));
    hand->OnTriggerExit(b);
    EXPECT_TRUE(hand->triggeredObjects().empty());
    EXPECT_FALSE(animator->GetBool(activate));
}

TEST_F(HandTest, BuildsTheRopeOnTheWorldLineWhenTheSolverIsMovedAndRotated) {
    // No solver steps: the line is checked as it was laid out.
    root->GetComponent<rope::FixedUpdater>()->SetEnabled(false);
    // Base and hand move along with the root, so solver space and world space no longer agree. A
    // mix-up of the two, invisible with the root at the origin, now puts the rope in the wrong
    // place.
    root->transform().SetPositionAndRotation({3, -2, 1}, EulerDegrees({20, 40, 30}));
    auto* rope = root->GetComponentInChildren<rope::Rope>();
    const Transform* base = root->transform().Find("base");
    ASSERT_NE(base, nullptr);
    // Read after the move, so these are the current world positions and not those written in the
    // template.
    const Vector3 from = base->position();
    const Vector3 to = hand->transform().position();
    hand->StartRoutine(hand->GenerateBlueprint());
    runtime().RunFrames(3);
    ASSERT_GE(rope->activeParticleCount(), 2);
    // Moving and rotating keep distances, so the length is still about 2.
    EXPECT_NEAR(rope->restLength(), glm::distance(from, to), 0.01f);

    const rope::Solver* s = rope->solver();
    const Vector3 axis = glm::normalize(to - from);
    // Each particle's offset from the base is split into its part along the line and what remains.
    // The first must lie between 0 and the full length, the second must be almost nothing; a
    // particle halfway gives about 1 and 0. Without the bounds, a particle on the line but past an
    // end would pass.
    for (int i : rope->solverIndices()) {
        const Vector3 p = s->ToWorld(Vector3(s->positions[i]));
        const float along = glm::dot(p - from, axis);
        EXPECT_GT(along, -1e-3f) << i;
        EXPECT_LT(along, glm::distance(from, to) + 1e-3f) << i;
        EXPECT_LT(glm::length(p - from - axis * along), 1e-3f) << i;
    }
    // Particles could all be on the line and still run the wrong way round, so the ends are
    // compared with base and hand separately.
    const Vector3 first = s->ToWorld(Vector3(s->positions[rope->elements().front().particle1]));
    const Vector3 last = s->ToWorld(Vector3(s->positions[rope->elements().back().particle2]));
    EXPECT_LT(glm::distance(first, from), 1e-3f);
    EXPECT_LT(glm::distance(last, to), 1e-3f);

    // The control points and their tangents are in the solver's space too.
    const auto& points = rope->blueprint()->path().points();
    ASSERT_EQ(points.size(), 2u);
    // Taking the difference of two converted points cancels the solver's position and leaves its
    // rotation, which is what a direction needs.
    const Vector3 local = glm::normalize(s->ToSolver(to) - s->ToSolver(from));
    for (const auto& cp : points) {
        SCOPED_TRACE(cp.name);
        // The expected tangents have length 1 and point along the line, the incoming one exactly
        // opposite to the outgoing.
        EXPECT_LT(glm::distance(cp.outTangent, local), 1e-4f);
        EXPECT_LT(glm::distance(cp.inTangent, -local), 1e-4f);
    }
    EXPECT_LT(glm::distance(s->ToWorld(points[0].position), from), 1e-4f);
    EXPECT_LT(glm::distance(s->ToWorld(points[1].position), to), 1e-4f);
}

// The fade and the rope build are both in progress on the same hand. If switching stopped all its
// routines and not just the running fade, the build would be cut off with particles, pins or
// attachments missing.
TEST_F(HandTest, SwitchingOnAndOffDuringARopeBuildLetsTheBuildFinish) {
    auto* rope = root->GetComponentInChildren<rope::Rope>();
    hand->StartRoutine(hand->GenerateBlueprint());
    hand->Activate();
    // One frame between the two switches, so that they reach the build at different stages.
    runtime().Frame();
    hand->Deactivate();
    runtime().RunFrames(3);
    ASSERT_GE(rope->activeParticleCount(), 2);
    ASSERT_EQ(rope->pinConstraints().batches().size(), 1u);
    EXPECT_EQ(rope->gameObject()->GetComponents<rope::Attachment>().size(), 2u);
    for (int i : rope->solverIndices())
        EXPECT_FLOAT_EQ(rope->solver()->invMasses[i], 10);
    // The fades were still switched: it ends on the deactivated colour.
    RunFor(0.6f);
    EXPECT_EQ(Shown(), (Color{1, 0, 0, 1}));
}

}  // namespace

namespace {

// The creak at full stretch: once as a dragged ball's rope comes to its full
// length, again only after it has eased off.
TEST_F(RopeMonitorTest, AFullStretchCreaksOnceUntilTheRopeEasesOff) {
    Build(3);  // rest 2, full 3
    int creaks = 0;
    // The lambda refers to the local counter, while the event is static and outlives the test. The
    // handler therefore has to be removed before the test returns, under the same `this` key.
    GameFeedback::onMoment.Add(this, [&creaks](const FeedbackMoment& m) {
        creaks += m.kind == FeedbackKind::RopeStretched;
    });
    struct Case {
        const char* what;
        BallState state;
        float length;
        int creaks;  // so far
    };
    // With a range of 1, stretch is length - 2. A stretch of 0.5 is silent and 0.96 creaks; going
    // back to 0.9 does not arm the creak again, but 0.7 does. The gap keeps a rope that trembles
    // near full length from creaking repeatedly. The last two rows ease off and tighten with a
    // ball that is stuck, and the count stays at 2.
    const Case cases[] = {
        {"dragged, half stretched", BallState::Picked, 2.5f, 0},
        {"dragged to full length", BallState::Picked, 2.96f, 1},
        {"held there", BallState::Picked, 2.97f, 1},
        // Easing off a little is not enough to creak again.
        {"a little slack", BallState::Picked, 2.9f, 1},
        {"full again", BallState::Picked, 2.97f, 1},
        {"eased off", BallState::Picked, 2.7f, 1},
        {"full once more", BallState::Picked, 2.97f, 2},
        // A rope pulled tight by a ball nobody drags says nothing.
        {"eased off, stuck", BallState::Sticked, 2.5f, 2},
        {"stuck at full length", BallState::Sticked, 2.97f, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Hold is skipped while the state is unchanged, so the rows with a picked ball form one
        // unbroken drag instead of a new pick-up each time.
        if (ball->currentState() != c.state) Hold(c.state);
        LayTo(c.length);
        monitor->SolveLenght();
        EXPECT_EQ(creaks, c.creaks);
    }
    GameFeedback::onMoment.RemoveAll(this);
}

}  // namespace
