// Particles of different ropes keep a diameter apart: two straight ropes
// laid side by side, closer than that in every direction the play plane
// has (and in depth), are pushed apart in one substep, pair by pair.

#include <string>

#include "platform/core/Time.h"
#include "platform/rope/Rope.h"
#include "platform/rope/Solver.h"
#include "platform/scene/SceneBuilder.h"
#include "support/TestSupport.h"

using namespace platform;
using platform::rope::Rope;
using platform::rope::Solver;

namespace {

// Two ropes of 0.02 thickness, their particles 2.5 diameters apart along
// each (so a particle of one rope is near only its twin on the other), on a
// slant, so that the twins sit every which way against any grid.
constexpr float kDiameter = 0.04f;
constexpr const char* kTwoRopes = R"({"objects": [
  {"id": "root", "components": [{"type": "rope.Solver", "gravity": [0, 0, 0], "collideWithColliders": false},
                                {"type": "rope.FixedUpdater"}]},
  {"id": "a0", "parent": "root", "position": [0, 0, 0]},
  {"id": "a1", "parent": "root", "position": [1.53, 0.47, 0]},
  {"id": "b0", "parent": "root", "position": [0, 0.5, 0]},
  {"id": "b1", "parent": "root", "position": [1.53, 0.97, 0]},
  {"id": "ropeA", "parent": "root", "components": [
    {"type": "rope.Rope", "solver": {"ref": "root", "component": "rope.Solver"}, "thickness": 0.02, "resolution": 0.4},
    {"type": "rope.Attachment", "attachmentType": "static", "target": {"ref": "a0", "component": "Transform"}, "particleGroup": "start"},
    {"type": "rope.Attachment", "attachmentType": "static", "target": {"ref": "a1", "component": "Transform"}, "particleGroup": "end"}]},
  {"id": "ropeB", "parent": "root", "components": [
    {"type": "rope.Rope", "solver": {"ref": "root", "component": "rope.Solver"}, "thickness": 0.02, "resolution": 0.4},
    {"type": "rope.Attachment", "attachmentType": "static", "target": {"ref": "b0", "component": "Transform"}, "particleGroup": "start"},
    {"type": "rope.Attachment", "attachmentType": "static", "target": {"ref": "b1", "component": "Transform"}, "particleGroup": "end"}]}]})";

class ParticleCollisionTest : public testing_support::RuntimeTest {
protected:
    void SetUp() override {
        content.Write("templates/TwoRopes.json", kTwoRopes);
        StartRuntime();
    }
};

TEST_F(ParticleCollisionTest, ParticlesOfTwoRopesArePushedADiameterApart) {
    struct Case {
        const char* what;
        Vector3 offset;  // rope B from rope A
        bool touching;
    };
    const Case cases[] = {
        // Closer than a diameter, every way round.
        {"above", {0, 0.03f, 0}, true},
        {"below", {0, -0.03f, 0}, true},
        {"ahead", {0.03f, 0, 0}, true},
        {"behind", {-0.03f, 0, 0}, true},
        {"up and ahead", {0.02f, 0.02f, 0}, true},
        {"down and ahead", {0.02f, -0.02f, 0}, true},
        {"up and behind", {-0.02f, 0.02f, 0}, true},
        {"down and behind", {-0.02f, -0.02f, 0}, true},
        {"in depth", {0.005f, 0, 0.03f}, true},
        // A diameter and more: left alone.
        {"apart", {0, 0.05f, 0}, false},
        {"apart on a diagonal", {0.03f, -0.03f, 0}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string error;
        SceneObject* root = Instantiate(runtime().content().LoadTemplate("templates/TwoRopes.json", error), Vector3(0),
                                        IdentityRotation());
        ASSERT_NE(root, nullptr) << error;
        runtime().Frame(Time::fixedDeltaTime);
        Solver* solver = root->GetComponent<Solver>();
        Rope* a = root->transform().Find("ropeA")->gameObject()->GetComponent<Rope>();
        Rope* b = root->transform().Find("ropeB")->gameObject()->GetComponent<Rope>();
        ASSERT_TRUE(solver && a && b);
        ASSERT_EQ(a->activeParticleCount(), b->activeParticleCount());
        ASSERT_GE(a->activeParticleCount(), 10);
        // Rope B laid straight along rope A at the offset, ends and all.
        const Vector3 shift = Vector3(solver->positions[a->solverIndices()[0]]) + c.offset -
                              Vector3(solver->positions[b->solverIndices()[0]]);
        root->transform().Find("b0")->SetPosition(root->transform().Find("b0")->position() + shift);
        root->transform().Find("b1")->SetPosition(root->transform().Find("b1")->position() + shift);
        for (int i : b->solverIndices()) {
            solver->positions[i] += Vector4(shift, 0);
            solver->velocities[i] = Vector4(0);
        }
        for (int i : a->solverIndices()) solver->velocities[i] = Vector4(0);
        solver->Substep(0.005f);
        const int n = a->activeParticleCount();
        // The ends are held by their anchors; the two next to them may be
        // pulled by their links to the held ends.
        for (int k = 2; k < n - 2; ++k) {
            const Vector3 pa(solver->positions[a->solverIndices()[k]]);
            const Vector3 pb(solver->positions[b->solverIndices()[k]]);
            const float expected = c.touching ? kDiameter : glm::length(c.offset);
            EXPECT_NEAR(glm::distance(pa, pb), expected, 1e-4f) << "particle " << k;
        }
        runtime().world().Destroy(root);
        runtime().Frame(Time::fixedDeltaTime);
    }
}

}  // namespace
