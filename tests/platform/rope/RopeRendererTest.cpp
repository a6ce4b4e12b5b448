// Ropes drawn as tubes through their particles.

#include <cmath>

#include "platform/core/Screen.h"
#include "platform/core/Time.h"
#include "platform/render/Camera.h"
#include "platform/render/Visibility.h"
#include "platform/rope/Rope.h"
#include "platform/rope/RopeRenderer.h"
#include "platform/rope/Solver.h"
#include "platform/scene/SceneBuilder.h"
#include "support/TestSupport.h"

using namespace platform;
using platform::rope::Rope;
using platform::rope::RopeRenderer;
using platform::rope::Solver;

namespace {

// A rope from an anchor to a second anchor, both fixed, four units apart.
constexpr const char* kSpan = R"({"objects": [
  {"id": "root", "components": [{"type": "rope.Solver", "collideParticles": false, "collideWithColliders": false},
                                {"type": "rope.FixedUpdater"}]},
  {"id": "a", "parent": "root", "position": [-2, 0, 0]},
  {"id": "b", "parent": "root", "position": [2, 0, 0]},
  {"id": "rope", "parent": "root", "components": [
    {"type": "rope.Rope", "solver": {"ref": "root", "component": "rope.Solver"}, "thickness": 0.1, "restLength": 4},
    {"type": "rope.Attachment", "attachmentType": "static", "target": {"ref": "a", "component": "Transform"}, "particleGroup": "start"},
    {"type": "rope.Attachment", "attachmentType": "static", "target": {"ref": "b", "component": "Transform"}, "particleGroup": "end"},
    {"type": "rope.RopeRenderer", "sides": 6}]}]})";

class RopeRendererTest : public testing_support::RuntimeTest {
protected:
    void SetUp() override {
        content.Write("templates/Span.json", kSpan);
        StartRuntime();
        std::string error;
        root = Instantiate(runtime().content().LoadTemplate("templates/Span.json", error),
                           {0, 5, 0}, IdentityRotation());
        ASSERT_NE(root, nullptr) << error;
        rope = root->GetComponentInChildren<Rope>();
        ASSERT_NE(rope, nullptr);
        drawn = rope->GetComponent<RopeRenderer>();
        ASSERT_NE(drawn, nullptr);
    }
    SceneObject* root = nullptr;
    Rope* rope = nullptr;
    RopeRenderer* drawn = nullptr;
};

TEST_F(RopeRendererTest, TheTubeFollowsTheParticlesInWorldSpace) {
    runtime().RunFrames(3);
    EXPECT_EQ(rope->meshRenderer(), drawn);
    const Mesh* mesh = drawn->drawnMesh();
    ASSERT_NE(mesh, nullptr);
    const Solver* solver = rope->solver();
    ASSERT_GE(rope->activeParticleCount(), 2);
    EXPECT_EQ(mesh->vertexCount(), rope->activeParticleCount() * 6);
    // Each ring sits around its particle, at the rope's thickness.
    for (int ring = 0; ring < rope->activeParticleCount();
         ring += rope->activeParticleCount() - 1) {
        const int index = rope->solverIndices()[ring];
        const Vector3 particle = solver->ToWorld(Vector3(solver->positions[index]));
        EXPECT_NEAR(glm::distance(mesh->vertices()[ring * 6], particle), 0.1f, 1e-3f);
    }
    // The span hangs between x = -2 and 2 at y = 5 (it was placed there).
    const Bounds b = drawn->bounds();
    EXPECT_NEAR(b.min().x, -2, 0.05f);
    EXPECT_NEAR(b.max().x, 2, 0.05f);
    EXPECT_NEAR(b.max().z, 0.1f, 0.01f);  // the tube's radius across the view
    EXPECT_LT(b.max().y, 5.2f);
    EXPECT_GT(b.min().y, 3.0f);

    // Moving the whole thing carries the tube along on the next frame.
    root->transform().SetPosition({0, -5, 0});
    runtime().RunFrames(3);
    EXPECT_LT(drawn->bounds().max().y, -4.7f);
}

TEST_F(RopeRendererTest, TheBoundsAreTheDrawnTubesWhetherOrNotItWasBuilt) {
    // Asked for before the tube is laid out, every frame, the bounds answer
    // the same numbers as a mesh renderer's bounds of the built tube.
    root->transform().SetRotation(glm::angleAxis(0.4f, glm::normalize(Vector3(1, 1, 0))));
    for (int frame = 0; frame < 20; ++frame) {
        runtime().Frame();
        const Bounds before = drawn->bounds();
        const Bounds built = drawn->MeshRenderer::bounds();  // lays the tube out
        ASSERT_GT(drawn->drawnMesh()->vertexCount(), 0);
        EXPECT_EQ(before.center, built.center) << "frame " << frame;
        EXPECT_EQ(before.extents, built.extents) << "frame " << frame;
        EXPECT_EQ(drawn->bounds().center, built.center);
        EXPECT_EQ(drawn->bounds().extents, built.extents);
        if (frame % 5 == 0) root->transform().SetPosition({frame * 0.1f, 5, 0});
    }
    // Each frame's tube is laid out afresh when asked for.
    const uint64_t version = drawn->drawnMesh()->version();
    root->transform().SetPosition({0, -5, 0});
    runtime().Frame();
    EXPECT_NE(drawn->drawnMesh()->version(), version);
    EXPECT_LT(drawn->bounds().max().y, 0.0f);
    EXPECT_LT(drawn->drawnMesh()->bounds().max().y, 0.0f);
}

TEST_F(RopeRendererTest, SeenExactlyWhenItsTubeIsInView) {
    // A camera panning across the rope: in view, half in view, out of view.
    // Visibility decides mostly from the particles' box; it must always
    // answer what the tube's own bounds answer.
    Screen::width = 540;
    Screen::height = 960;
    SceneObject* eye = runtime().world().Spawn("camera");
    Camera* camera = eye->AddComponent<Camera>();
    int seen = 0, unseen = 0;
    for (int frame = 0; frame < 240; ++frame) {
        eye->transform().SetPosition({-16 + frame * 0.14f, 5 + std::sin(frame * 0.1f), -8});
        runtime().Frame();
        const Matrix4 viewProj = camera->projectionMatrix() * camera->worldToCameraMatrix();
        const Bounds bounds = drawn->bounds();
        const bool expected = Visibility::Intersects(viewProj, bounds);
        EXPECT_EQ(drawn->isVisible(), expected) << "frame " << frame;
        // The loose box holds the tube's bounds, and not by much more than the radius.
        Bounds loose;
        ASSERT_TRUE(drawn->LooseBounds(loose));
        EXPECT_TRUE(glm::all(glm::lessThanEqual(loose.min(), bounds.min()))) << "frame " << frame;
        EXPECT_TRUE(glm::all(glm::greaterThanEqual(loose.max(), bounds.max())))
            << "frame " << frame;
        EXPECT_LT(glm::distance(loose.extents, bounds.extents), 0.18f)
            << "frame " << frame;  // the radius, each way
        (expected ? seen : unseen) += 1;
    }
    EXPECT_GT(seen, 20);
    EXPECT_GT(unseen, 20);
}

// The span tied to drawn things: a sphere of radius 0.4 at one end, and a
// ball whose look (radius 0.25) is a child at the other; bent along a curve.
constexpr const char* kTied = R"({"objects": [
  {"id": "root", "components": [{"type": "rope.Solver", "collideParticles": false, "collideWithColliders": false},
                                {"type": "rope.FixedUpdater"}]},
  {"id": "a", "parent": "root", "position": [-2, 0, 0], "scale": [0.8, 0.8, 0.8], "components": [
    {"type": "MeshFilter", "mesh": "Sphere"}, {"type": "MeshRenderer"}]},
  {"id": "b", "parent": "root", "position": [2, 0, 0]},
  {"id": "look", "parent": "b", "scale": [0.5, 0.5, 0.5], "components": [
    {"type": "MeshFilter", "mesh": "Sphere"}, {"type": "MeshRenderer"}]},
  {"id": "rope", "parent": "root", "components": [
    {"type": "rope.Rope", "solver": {"ref": "root", "component": "rope.Solver"}, "thickness": 0.1, "restLength": 4.4},
    {"type": "rope.Attachment", "attachmentType": "static", "target": {"ref": "a", "component": "Transform"}, "particleGroup": "start"},
    {"type": "rope.Attachment", "attachmentType": "static", "target": {"ref": "b", "component": "Transform"}, "particleGroup": "end"},
    {"type": "rope.RopeRenderer", "sides": 6, "samplesPerSegment": 3}]}]})";

TEST_F(RopeRendererTest, TheTubeEndsInsideTheSurfacesItIsTiedTo) {
    content.Write("templates/Tied.json", kTied);
    std::string error;
    SceneObject* tied = Instantiate(runtime().content().LoadTemplate("templates/Tied.json", error),
                                    {0, 0, 0}, IdentityRotation());
    ASSERT_NE(tied, nullptr) << error;
    RopeRenderer* r = tied->GetComponentInChildren<RopeRenderer>();
    Rope* tiedRope = tied->GetComponentInChildren<Rope>();
    runtime().RunFrames(30);  // the slack rope sags between its ends
    struct Case {
        const char* what;
        bool endsInSurfaces;
        float startDepth, endDepth;  // the end rings' distances from a and b
    };
    const Case cases[] = {
        // Deep enough that each end ring's rim is under the surface.
        {"cut at the surfaces", true, 0.4f - 0.1f, 0.25f - 0.1f},
        {"through the bare particles", false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        r->endsInSurfaces = c.endsInSurfaces;
        r->Rebuild();
        const Mesh* mesh = r->drawnMesh();
        ASSERT_GT(mesh->vertexCount(), 12);
        auto ring = [&](int index) {
            Vector3 sum(0);
            for (int j = 0; j < 6; ++j)
                sum += mesh->vertices()[index * 6 + j];
            return sum / 6.0f;
        };
        const int rings = mesh->vertexCount() / 6;
        EXPECT_NEAR(glm::distance(ring(0), Vector3(-2, 0, 0)), c.startDepth, 0.01f);
        EXPECT_NEAR(glm::distance(ring(rings - 1), Vector3(2, 0, 0)), c.endDepth, 0.01f);
        for (int v : {0, 1, 2, 3, 4, 5}) {
            EXPECT_LE(glm::distance(mesh->vertices()[v], Vector3(-2, 0, 0)), 0.4f + 1e-4f);
            EXPECT_LE(glm::distance(mesh->vertices()[(rings - 1) * 6 + v], Vector3(2, 0, 0)),
                      0.25f + 1e-4f);
        }
        // Bent: between the particles there are rings on the curve, not only at them.
        EXPECT_GT(rings, tiedRope->activeParticleCount());
        for (const Vector3& p : mesh->vertices())
            ASSERT_TRUE(std::isfinite(p.x + p.y + p.z));
    }
}

TEST_F(RopeRendererTest, WithoutARopeThereIsNothingToDraw) {
    SceneObject* lone = runtime().world().Spawn("lone");
    auto* r = lone->AddComponent<RopeRenderer>();
    runtime().RunFrames(1);
    EXPECT_EQ(r->drawnMesh()->vertexCount(), 0);
    EXPECT_TRUE(r->drawnMesh()->triangles().empty());
}

}  // namespace
