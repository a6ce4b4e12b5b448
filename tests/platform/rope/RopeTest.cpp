// Particle ropes on real physics: a ball hanging on a rope, hard drags,
// yanks and teleports, collisions with walls, and the two switches.

#include <cmath>
#include <vector>

#include "platform/core/Time.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/rope/Attachment.h"
#include "platform/rope/Rope.h"
#include "platform/rope/Solver.h"
#include "platform/scene/SceneBuilder.h"
#include "support/TestSupport.h"

using namespace platform;
using platform::rope::Rope;
using platform::rope::Solver;

namespace {

// An anchor, a rope of 2.6 units (0.6 of slack) and a 1 kg ball at its end,
// two units away, in the plane z = 0.
constexpr const char* kHanging = R"({"objects": [
  {"id": "root", "components": [{"type": "rope.Solver", "collideParticles": false, "collisionMask": ["Walls"]},
                                {"type": "rope.FixedUpdater"}]},
  {"id": "anchor", "parent": "root", "position": [0, 3, 0]},
  {"id": "ball", "parent": "root", "position": [2, 3, 0], "layer": "Balls",
   "components": [{"type": "Rigidbody", "mass": 1, "drag": 1, "constraints": 120}, {"type": "SphereCollider", "radius": 0.1}]},
  {"id": "rope", "parent": "root", "components": [
    {"type": "rope.Rope", "solver": {"ref": "root", "component": "rope.Solver"}, "thickness": 0.05, "restLength": 2.6},
    {"type": "rope.Attachment", "attachmentType": "static", "target": {"ref": "anchor", "component": "Transform"}, "particleGroup": "start"},
    {"type": "rope.Attachment", "attachmentType": "dynamic", "target": {"ref": "ball", "component": "Transform"}, "particleGroup": "end"}]}]})";

// Each test builds its scene with Build, moves it on with Step and reads the result from the four
// pointers below. The runtime is started in SetUp, and some tests start it again for a fresh
// world, after which Build has to run before those pointers are used.
class RopeTest : public testing_support::RuntimeTest {
protected:
    void SetUp() override {
        content.Write("templates/Hanging.json", kHanging);
        StartRuntime();
    }
    // Loads the template written by SetUp and places its root at the given point. Each call
    // overwrites the four pointers but leaves the earlier rope in the world, so a test that still
    // needs the first root has to keep its own copy. It returns void because the ASSERT_ macros
    // can only leave a void function.
    void Build(Vector3 at = Vector3(0)) {
        std::string error;
        root = Instantiate(runtime().content().LoadTemplate("templates/Hanging.json", error), at,
                           IdentityRotation());
        ASSERT_NE(root, nullptr) << error;
        rope = root->GetComponentInChildren<Rope>();
        solver = root->GetComponent<Solver>();
        ball = root->transform().Find("ball")->gameObject()->GetComponent<Rigidbody>();
        ASSERT_TRUE(rope && solver && ball);
    }
    // Each frame is given exactly one fixed interval, so counts of steps turn into simulated time:
    // 750 steps are 15 s, which makes a step 0.02 s.
    void Step(int n = 1) {
        for (int i = 0; i < n; ++i)
            runtime().Frame(Time::fixedDeltaTime);
    }
    // Tests call this inside ASSERT_TRUE, often after a single step, so that a run stops where the
    // numbers first break instead of failing later on some distance.
    bool AllFinite() const {
        for (int i : rope->solverIndices())
            if (!std::isfinite(solver->positions[i].x) || !std::isfinite(solver->positions[i].y))
                return false;
        const Vector3 p = ball->position();
        return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z);
    }
    // A fraction of the rest length, negative when the rope is shorter than that. A rope of rest
    // length 2.6 measured at 2.626 gives 0.01, the limit the tests allow.
    float Stretch() const { return rope->CalculateLength() / rope->restLength() - 1; }

    SceneObject* root = nullptr;
    Rope* rope = nullptr;
    Solver* solver = nullptr;
    Rigidbody* ball = nullptr;
};

TEST_F(RopeTest, BuildsBetweenItsAttachments) {
    Build();
    EXPECT_GE(rope->activeParticleCount(), 10);
    EXPECT_NEAR(rope->restLength(), 2.6f, 1e-4f);
    // An open chain of n particles has one element between each pair of neighbours, so n - 1 in
    // all.
    EXPECT_EQ(rope->elements().size(), static_cast<size_t>(rope->activeParticleCount() - 1));
    // Fatal on purpose, since the next check reads element 0 of this group.
    ASSERT_EQ(rope->GroupIndices("start").size(), 1u);
    EXPECT_EQ(rope->GroupIndices("start")[0], rope->solverIndices().front());
    EXPECT_EQ(rope->GroupIndices("end")[0], rope->solverIndices().back());
}

TEST_F(RopeTest, ABallHangsOnTheRopeWithoutStretchingIt) {
    // The root stands at the origin here, so solver space and world space agree and particle
    // positions can be compared with the ball's without ToWorld.
    Build();
    Step(750);  // 15 s: swung down and settled
    ASSERT_TRUE(AllFinite());
    const Vector3 p = ball->position();
    EXPECT_NEAR(p.x, 0, 0.05f);
    // The tolerance is one percent of the 2.6 rest length, the same limit as the stretch check
    // after it.
    EXPECT_NEAR(glm::distance(p, Vector3(0, 3, 0)), 2.6f, 0.026f);
    EXPECT_LT(std::abs(Stretch()), 0.01f);
    // The rope end sits on the ball.
    EXPECT_LT(glm::distance(Vector3(solver->positions[rope->solverIndices().back()]), p), 1e-3f);
}

TEST_F(RopeTest, WorksTheSameAwayFromTheWorldOrigin) {
    // The solver sits on the moved root: its particles live in its space.
    Build({5, -2, 0});
    // The template's anchor (0, 3, 0) moved by the root's (5, -2, 0). The first check runs before
    // any step, so it covers how the particles are placed, and the later ones cover how they move.
    const Vector3 anchor(5, 1, 0);
    EXPECT_LT(
        glm::distance(
            Vector3(solver->ToWorld(Vector3(solver->positions[rope->solverIndices().front()]))),
            anchor),
        1e-4f);
    Step(750);
    ASSERT_TRUE(AllFinite());
    const Vector3 p = ball->position();
    EXPECT_NEAR(p.x, 5, 0.05f);
    EXPECT_NEAR(glm::distance(p, anchor), 2.6f, 0.026f);
}

TEST_F(RopeTest, SurvivesCircularDragsYanksAndTeleports) {
    Build();
    // Without gravity the ball is driven by the velocities set below and by the rope alone;
    // gravity returns for the final settling.
    ball->SetUseGravity(false);
    // Dragged round in a circle wider than the rope, as a player would.
    for (int i = 0; i < 150; ++i) {
        // 150 steps of 0.08 radians make 12 radians, a little under two turns around the anchor at
        // (0, 3).
        const float a = i * 0.08f;
        const Vector3 target(2.5f * std::cos(a), 3 + 2.5f * std::sin(a), 0);
        // Aims to cover half the remaining distance in one step. At the first target (2.5, 3) the
        // ball is 0.5 away, so it gets 0.5 / 0.02 * 0.5 = 12.5 units per second, or 0.25 in that
        // step. The velocity is set anew each time, overriding what the rope did to it in the step
        // before.
        ball->SetVelocity((target - ball->position()) / Time::fixedDeltaTime * 0.5f);
        Step();
        ASSERT_TRUE(AllFinite()) << "drag step " << i;
    }
    // A 30 m/s yank.
    ball->SetVelocity({30, 0, 0});
    Step(5);
    ASSERT_TRUE(AllFinite());
    // A teleport far away.
    ball->SetPosition({8, -4, 0});
    Step();
    ASSERT_TRUE(AllFinite());
    // The ball now starts about 10.6 units from the anchor, four times the rope's length, so the
    // pull back is extreme. The solver's maxBodySpeed has to bound the resulting speed, and the
    // small margin is for rounding.
    EXPECT_LE(glm::length(ball->velocity()), solver->maxBodySpeed + 1e-3f);
    ball->SetUseGravity(true);
    Step(500);
    ASSERT_TRUE(AllFinite());
    EXPECT_LT(std::abs(Stretch()), 0.01f);
}

TEST_F(RopeTest, ParticlesRestOnWallsOnlyWhileCollisionsAreOn) {
    for (bool collide : {true, false}) {
        Build();
        // Set after Build and before the first step, so the whole run uses one setting.
        solver->collideWithColliders = collide;
        // A shelf under the rope's middle; the ball is held up beside it.
        SceneObject* shelf = runtime().world().Spawn("shelf");
        // The solver's collisionMask lists only this layer, so the shelf has to be on it to count
        // as an obstacle for the rope.
        shelf->layer = Layers::NameToLayer("Walls");
        shelf->transform().SetPosition({1, 2.5f, 0});
        // Centred at (1, 2.5), the box reaches from 0.7 to 1.3 in x and has its top at 2.6, the
        // height the checks below refer to.
        shelf->AddComponent<BoxCollider>()->size = {0.6f, 0.2f, 1};
        // Held at (2, 3), level with the anchor, the ball leaves 2.6 units of rope to span 2, so
        // the middle sags toward the shelf.
        ball->SetIsKinematic(true);
        Step(150);
        float lowest = 10;
        for (int i : rope->solverIndices()) {
            const Vector3 p(solver->positions[i]);
            // The window from 0.75 to 1.25 lies inside the shelf's width, so parts of the rope
            // hanging down past its edges do not count as the lowest point.
            if (std::abs(p.x - 1) < 0.25f) lowest = std::min(lowest, p.y);
        }
        if (collide) {
            EXPECT_GT(lowest, 2.6f - 0.01f);  // on top of the shelf
        } else {
            EXPECT_LT(lowest, 2.5f);  // sagging through it
        }
        // The rope and shelf of this pass go before the next Build, so the pass without collisions
        // starts with its own pair.
        runtime().world().Destroy(root);
        runtime().world().Destroy(shelf);
        Step();
    }
}

TEST_F(RopeTest, AParticleSqueezedBetweenTwoWallsStaysFinite) {
    // Two shelves 0.06 apart and the rope (0.1 thick) laid slack and straight
    // midway between them: each particle there is pushed out of one exactly
    // as far as out of the other, and the sum of the pushes has no direction.
    Build();
    // Gravity would favour one side and break the exact balance this test depends on.
    solver->gravity = Vector3(0);
    ball->SetIsKinematic(true);
    for (float y : {3.5f, 2.5f}) {
        SceneObject* shelf = runtime().world().Spawn("shelf");
        shelf->layer = Layers::NameToLayer("Walls");
        shelf->transform().SetPosition({1, y, 0});
        // A height of 0.94 puts the upper box's underside at 3.5 - 0.47 = 3.03 and the lower box's
        // top at 2.5 + 0.47 = 2.97, which leaves the gap of 0.06 centred on y = 3.
        shelf->AddComponent<BoxCollider>()->size = {1, 0.94f, 1};
    }
    const std::vector<int>& particles = rope->solverIndices();
    for (size_t k = 0; k < particles.size(); ++k) {
        // Spreads the particles evenly from the anchor at x = 0 to the ball at x = 2; with 11 of
        // them they would be 0.2 apart. Multiplying by 2.0f first keeps the division in floating
        // point. As 2 is less than the rest length, the rope is not pulled tight.
        solver->positions[particles[k]] = Vector4(2.0f * k / (particles.size() - 1), 3, 0, 0);
        solver->velocities[particles[k]] = Vector4(0);
    }
    Step(5);
    EXPECT_TRUE(AllFinite());
    for (int i : particles) {
        const Vector3 p(solver->positions[i]);
        // The boxes reach from 0.5 to 1.5 in x, so these particles are well between them, away
        // from the corners, where the pushes could point elsewhere.
        if (p.x > 0.6f && p.x < 1.4f) {
            EXPECT_NEAR(p.y, 3, 1e-4f) << "particle " << i;
        }
    }
}

// A body swung out on one rope from a fixed anchor, with three balls hanging
// from it on ropes of their own, as the character hangs from its last stuck
// ball. Nothing is damped but the ropes, so the swing may lose energy but
// must never gain any.
constexpr const char* kSwing = R"({"objects": [
  {"id": "root", "components": [{"type": "rope.Solver", "collisionMask": ["Walls"]}, {"type": "rope.FixedUpdater"}]},
  {"id": "anchor", "parent": "root", "position": [0, 3, 0]},
  {"id": "body", "parent": "root", "position": [1.6, 3, 0], "layer": "Body",
   "components": [{"type": "Rigidbody", "mass": 1.5, "drag": 0, "constraints": 120}, {"type": "SphereCollider", "radius": 0.35}]},
  {"id": "ball0", "parent": "root", "position": [1.4, 2.8, 0], "layer": "Balls",
   "components": [{"type": "Rigidbody", "mass": 1, "drag": 0, "constraints": 120}, {"type": "SphereCollider", "radius": 0.1}]},
  {"id": "ball1", "parent": "root", "position": [1.6, 2.7, 0], "layer": "Balls",
   "components": [{"type": "Rigidbody", "mass": 1, "drag": 0, "constraints": 120}, {"type": "SphereCollider", "radius": 0.1}]},
  {"id": "ball2", "parent": "root", "position": [1.8, 2.8, 0], "layer": "Balls",
   "components": [{"type": "Rigidbody", "mass": 1, "drag": 0, "constraints": 120}, {"type": "SphereCollider", "radius": 0.1}]},
  {"id": "hook", "parent": "root", "components": [
    {"type": "rope.Rope", "solver": {"ref": "root", "component": "rope.Solver"}, "thickness": 0.06, "restLength": 1.6},
    {"type": "rope.Attachment", "attachmentType": "static", "target": {"ref": "anchor", "component": "Transform"}, "particleGroup": "start"},
    {"type": "rope.Attachment", "attachmentType": "dynamic", "target": {"ref": "body", "component": "Transform"}, "particleGroup": "end"}]},
  {"id": "arm0", "parent": "root", "components": [
    {"type": "rope.Rope", "solver": {"ref": "root", "component": "rope.Solver"}, "thickness": 0.06, "restLength": 1.6},
    {"type": "rope.Attachment", "attachmentType": "dynamic", "target": {"ref": "body", "component": "Transform"}, "particleGroup": "start"},
    {"type": "rope.Attachment", "attachmentType": "dynamic", "target": {"ref": "ball0", "component": "Transform"}, "particleGroup": "end"}]},
  {"id": "arm1", "parent": "root", "components": [
    {"type": "rope.Rope", "solver": {"ref": "root", "component": "rope.Solver"}, "thickness": 0.06, "restLength": 1.6},
    {"type": "rope.Attachment", "attachmentType": "dynamic", "target": {"ref": "body", "component": "Transform"}, "particleGroup": "start"},
    {"type": "rope.Attachment", "attachmentType": "dynamic", "target": {"ref": "ball1", "component": "Transform"}, "particleGroup": "end"}]},
  {"id": "arm2", "parent": "root", "components": [
    {"type": "rope.Rope", "solver": {"ref": "root", "component": "rope.Solver"}, "thickness": 0.06, "restLength": 1.6},
    {"type": "rope.Attachment", "attachmentType": "dynamic", "target": {"ref": "body", "component": "Transform"}, "particleGroup": "start"},
    {"type": "rope.Attachment", "attachmentType": "dynamic", "target": {"ref": "ball2", "component": "Transform"}, "particleGroup": "end"}]}]})";

TEST_F(RopeTest, ASwingOfABodySharedByFourRopesNeverGainsEnergy) {
    content.Write("templates/Swing.json", kSwing);
    std::string error;
    // This scene is held in locals: the fixture's rope, solver and ball stay null here, so
    // AllFinite and Stretch cannot be used.
    SceneObject* swing =
        Instantiate(runtime().content().LoadTemplate("templates/Swing.json", error), Vector3(0),
                    IdentityRotation());
    ASSERT_NE(swing, nullptr) << error;
    std::vector<Rigidbody*> bodies;
    for (const char* name : {"body", "ball0", "ball1", "ball2"})
        bodies.push_back(swing->transform().Find(name)->gameObject()->GetComponent<Rigidbody>());
    // Height and speed energy of the four bodies (the rope particles weigh little).
    auto energy = [&] {
        float e = 0;
        for (const Rigidbody* b : bodies) {
            const float v = glm::length(b->velocity());
            // Only differences are compared, so the choice of height zero does not matter. The 1.5
            // kg body at rest at height 3 counts 1.5 * 9.81 * 3, about 44.1 J, and all four bodies
            // at their starting places about 125.6 J.
            e += b->mass * (9.81f * b->position().y + 0.5f * v * v);
        }
        return e;
    };
    Step(5);  // the arms' slack settles
    const float start = energy();
    float most = start, highestBody = -100;
    for (int i = 0; i < 500; ++i) {  // 10 s of swinging
        Step();
        // The peak is kept over every step, because damping could hide a brief gain by the end of
        // the run.
        most = std::max(most, energy());
        highestBody = std::max(highestBody, bodies[0]->position().y);
    }
    // A shared body corrected by every rope at once gains hundreds of joules.
    EXPECT_LT(most - start, 0.5f) << "from " << start << " to " << most;
    // The body starts level with the anchor, at height 3, and a swing without added energy cannot
    // carry it noticeably above that.
    EXPECT_LT(highestBody, 3.0f + 0.1f);
}

TEST_F(RopeTest, TheUpdaterStepsTheSolversBelowItAsTheyComeAndGo) {
    Build();
    // The next Build overwrites root, and this first one, which keeps its updater, is needed below
    // as a parent.
    SceneObject* stepping = root;
    Build({10, 0, 0});
    // The second rope's solver has no updater of its own.
    runtime().world().DestroyImmediate(root->GetComponent<rope::FixedUpdater>());
    // A particle in the middle is not held by an attachment, so it shifts whenever its solver is
    // stepped.
    const int middle = rope->solverIndices()[rope->activeParticleCount() / 2];
    auto moves = [&] {
        // Read after the caller has changed the parent or the active state, so only the three
        // steps can make a difference. The exact comparison is deliberate: a solver that is not
        // stepped leaves every bit alone.
        const Vector4 before = solver->positions[middle];
        Step(3);
        return solver->positions[middle] != before;
    };
    EXPECT_FALSE(moves());
    root->transform().SetParent(&stepping->transform());
    EXPECT_TRUE(moves());
    root->transform().SetParent(nullptr);
    EXPECT_FALSE(moves());
    root->transform().SetParent(&stepping->transform());
    // The solver still sits below the updater here, so this shows that an inactive root is passed
    // over until it is switched on again.
    root->SetActive(false);
    EXPECT_FALSE(moves());
    root->SetActive(true);
    EXPECT_TRUE(moves());
}

TEST_F(RopeTest, TheRopeFollowsItsAttachmentsAsTheyComeAndGo) {
    Build();
    Step(30);
    const int start = rope->solverIndices().front();
    auto startHeight = [&] { return solver->positions[start].y; };
    // Compared exactly: a static attachment puts its particle on the target itself instead of
    // pulling it near.
    EXPECT_EQ(startHeight(), 3.0f);  // held at the anchor
    // Let go of the anchor: the start falls.
    for (rope::Attachment* a : rope->gameObject()->GetComponents<rope::Attachment>())
        if (a->particleGroup() == "start") runtime().world().DestroyImmediate(a);
    Step(30);
    EXPECT_LT(startHeight(), 2.9f);
    // Hold it again, higher up.
    SceneObject* hook = runtime().world().Spawn("hook");
    hook->transform().SetPosition({0, 4, 0});
    auto* a = rope->gameObject()->AddComponent<rope::Attachment>();
    a->attachmentType = rope::Attachment::AttachmentType::Static;
    a->SetTarget(&hook->transform());
    a->SetParticleGroup("start");
    // A single step has to bring the fallen start all the way up to the new target.
    Step();
    EXPECT_EQ(startHeight(), 4.0f);
}

// Two ropes of different lengths (and particle counts) with their balls, far
// apart: in one solver, or each in a solver of its own.
std::string TwoRopes(bool shared) {
    // Writes the objects of one rope, with n added to their ids so that two can share a document.
    // Unless the solver is shared, a root with its own solver and updater comes first. No root has
    // a position, so the anchors and balls stand at the same world points either way.
    auto rope = [&](const std::string& n, float x, float reach, float length) {
        const std::string solver = shared ? "root" : "root" + n;
        std::string s;
        if (!shared)
            s +=
                R"({"id": ")" + solver +
                R"(", "components": [{"type": "rope.Solver", "collideParticles": false, "collideWithColliders": false}, {"type": "rope.FixedUpdater"}]},)";
        s += R"({"id": "anchor)" + n + R"(", "parent": ")" + solver + R"(", "position": [)" +
             std::to_string(x) + R"(, 3, 0]},
  {"id": "ball)" +
             n + R"(", "parent": ")" + solver + R"(", "position": [)" + std::to_string(x + reach) +
             R"(, 3, 0], "layer": "Balls",
   "components": [{"type": "Rigidbody", "mass": 1, "drag": 1, "constraints": 120}, {"type": "SphereCollider", "radius": 0.1}]},
  {"id": "rope)" +
             n + R"(", "parent": ")" + solver + R"(", "components": [
    {"type": "rope.Rope", "solver": {"ref": ")" +
             solver + R"(", "component": "rope.Solver"}, "thickness": 0.05, "restLength": )" +
             std::to_string(length) + R"(},
    {"type": "rope.Attachment", "attachmentType": "static", "target": {"ref": "anchor)" +
             n + R"(", "component": "Transform"}, "particleGroup": "start"},
    {"type": "rope.Attachment", "attachmentType": "dynamic", "target": {"ref": "ball)" +
             n + R"(", "component": "Transform"}, "particleGroup": "end"}]})";
        return s;
    };
    std::string doc = R"({"objects": [)";
    if (shared)
        doc +=
            R"({"id": "root", "components": [{"type": "rope.Solver", "collideParticles": false, "collideWithColliders": false}, {"type": "rope.FixedUpdater"}]},)";
    // Rope A spans 2 units with a length of 2.6, and rope B spans 0.9 with 1.7, starting 20 units
    // away. Each root's text ends in its own comma, so only the two ropes need one between them.
    return doc + rope("A", 0, 2, 2.6f) + "," + rope("B", 20, 0.9f, 1.7f) + "]}";
}

TEST_F(RopeTest, RopesInOneSolverMoveExactlyAsEachAlone) {
    // The scene file is rewritten under one name and the runtime restarted, so each run loads its
    // own variant. The trace takes every particle after every step, in the order FindObjectsOfType
    // gives the ropes, and the comparison relies on that order being the same in both runs.
    auto run = [&](bool shared) {
        content.Write("scenes/Two.json", TwoRopes(shared));
        StartRuntime("Two");
        std::vector<Vector3> trace;
        for (int i = 0; i < 150; ++i) {
            Step();
            for (Rope* r : runtime().world().FindObjectsOfType<Rope>())
                for (int index : r->solverIndices())
                    trace.push_back(r->solver()->ToWorld(Vector3(r->solver()->positions[index])));
        }
        return trace;
    };
    const auto together = run(true);
    const auto apart = run(false);
    ASSERT_EQ(together.size(), apart.size());
    // More than 20 particles a step on average, so two empty or nearly empty traces cannot pass as
    // equal.
    ASSERT_GT(together.size(), 150u * 20);
    // Compares bits, not values within a tolerance, so even a rounding difference caused by the
    // other rope's presence in the solver fails the test.
    EXPECT_EQ(std::memcmp(together.data(), apart.data(), together.size() * sizeof(Vector3)), 0);
}

TEST_F(RopeTest, TheSameRopeSceneRunsBitwiseTheSame) {
    auto run = [&] {
        Build();
        std::vector<Vector4> trace;
        for (int i = 0; i < 120; ++i) {
            Step();
            trace.push_back(
                solver->positions[rope->solverIndices()[rope->activeParticleCount() / 2]]);
        }
        return trace;
    };
    const auto first = run();
    // A fresh runtime gives the second run an empty world; otherwise the first rope would still be
    // there when Build adds another.
    StartRuntime();
    const auto second = run();
    ASSERT_EQ(first.size(), second.size());
    EXPECT_EQ(std::memcmp(first.data(), second.data(), first.size() * sizeof(Vector4)), 0);
}

}  // namespace
