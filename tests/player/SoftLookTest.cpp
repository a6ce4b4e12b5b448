// The soft look: the blob spring's settled shapes and limits, and jelly
// vertices coming to rest.

#include "platform/core/Time.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/scene/SceneBuilder.h"
#include "player/BlobScaler.h"
#include "player/JellyMesh.h"
#include "support/TestSupport.h"

using namespace platform;

namespace {

// The template keeps the scaled object apart from the ball: BlobScaler sits on the parent and
// writes the scale of its child, which is why the tests read `visual`.
class SoftLookTest : public testing_support::RuntimeTest {
protected:
    void SetUp() override {
        content.Write("templates/Blob.json", R"({"objects": [
            {"id": "ball", "components": [{"type": "BlobScaler", "_transform": {"ref": "visual", "component": "Transform"}}]},
            {"id": "visual", "parent": "ball"}]})");
        StartRuntime();
    }

    // Each call makes a new ball and points `visual` at its child, so a test has to finish with
    // one blob before making the next.
    BlobScaler* MakeBlob() {
        std::string error;
        SceneObject* ball = Instantiate(runtime().content().LoadTemplate("templates/Blob.json", error));
        visual = ball->transform().GetChild(0)->gameObject();
        return ball->GetComponent<BlobScaler>();
    }
    SceneObject* visual = nullptr;
};

// The blob is squashed by 0.075 along the wall's normal and widened by as much across it,
// whichever way the normal points. At 45 degrees the two effects cancel and leave 1 and 1. The x
// and y factors add up to 2 throughout.
TEST_F(SoftLookTest, StuckBlobSettlesToTheWallShape) {
    struct Case {
        Vector3 normal;
        float x, y;
    } cases[] = {
        {{1, 0, 0}, 0.925f, 1.075f},
        {{-1, 0, 0}, 0.925f, 1.075f},
        {{0, 1, 0}, 1.075f, 0.925f},
        {{0.70710678f, 0.70710678f, 0}, 1.0f, 1.0f},
    };
    for (const Case& c : cases) {
        BlobScaler* blob = MakeBlob();
        blob->ContactWall(c.normal);
        runtime().RunFrames(600);
        EXPECT_NEAR(visual->transform().localScale().x, c.x, 2e-3f) << c.normal.x << "," << c.normal.y;
        EXPECT_NEAR(visual->transform().localScale().y, c.y, 2e-3f);
        EXPECT_FLOAT_EQ(visual->transform().localScale().z, 1);
        EXPECT_NEAR(visual->transform().localScale().x + visual->transform().localScale().y, 2, 1e-5f);
    }
}

// normalScale is the target and swings from about 0 to 2, while padScaleX, the value that follows
// it, is held between 0.5 and 1.5.
TEST_F(SoftLookTest, FreeBlobPulsesWithinItsLimits) {
    BlobScaler* blob = MakeBlob();
    blob->pulseSpeed = 3;
    // The starting values lie outside the possible range, so the first frame replaces them.
    float lo = 10, hi = -10, targetLo = 10, targetHi = -10;
    for (int i = 0; i < 600; ++i) {
        runtime().Frame();
        lo = std::min(lo, blob->padScaleX);
        hi = std::max(hi, blob->padScaleX);
        targetLo = std::min(targetLo, blob->normalScale);
        targetHi = std::max(targetHi, blob->normalScale);
    }
    EXPECT_GE(lo, 0.5f);
    EXPECT_LE(hi, 1.5f);
    EXPECT_LT(lo, 0.6f);  // the pulse really reaches the limits
    EXPECT_GT(hi, 1.4f);
    EXPECT_NEAR(targetLo, 0, 0.01f);
    EXPECT_NEAR(targetHi, 2, 0.01f);
}

TEST_F(SoftLookTest, ScaleIsNotRewrittenWithinTheTolerance) {
    BlobScaler* blob = MakeBlob();
    blob->scaleMult = 2;
    // Ends the free pulsing, which would otherwise keep the scale moving and leave nothing settled
    // to nudge.
    blob->ContactFinish();
    runtime().RunFrames(300);
    // Settled at factor 1: the visual reads (2, 2, 1); nudging it by less
    // than the tolerance (after dividing by scaleMult) leaves it alone.
    visual->transform().SetLocalScale({2.0015f, 7, 1});
    // The x error is 0.0015 / 2 = 0.00075, within the tolerance. The 7 in y is a marker: any
    // rewrite would put it back to 2.
    runtime().Frame();
    EXPECT_FLOAT_EQ(visual->transform().localScale().y, 7);
    // Now the error is 0.01 / 2 = 0.005, beyond the tolerance, so the whole scale is written again
    // and the marker disappears.
    visual->transform().SetLocalScale({2.01f, 7, 1});
    runtime().Frame();
    EXPECT_NEAR(visual->transform().localScale().y, 2, 1e-3f);
    blob->FreeToAir();
    EXPECT_EQ(blob->state, BlobState::MidAir);
}

TEST_F(SoftLookTest, StillJellyComesToRestOnItsShape) {
    SceneObject* body = runtime().world().CreateObject("body");
    body->AddComponent<MeshFilter>()->SetSharedMesh(Mesh::Builtin("Sphere"));
    body->AddComponent<MeshRenderer>();
    auto* jelly = body->AddComponent<JellyMesh>();
    body->transform().SetPosition({0, 2, 0});
    // Woken after the mesh and renderer are in place, since JellyMesh clones the mesh it finds.
    runtime().world().Wake(body);
    runtime().Frame();
    ASSERT_NE(jelly->MeshClone, nullptr);
    EXPECT_NE(jelly->MeshClone, jelly->OriginalMesh);  // the shared mesh stays untouched
    // Move it once, then let it settle.
    body->transform().SetPosition({0, 3, 0});
    runtime().RunFrames(30);
    EXPECT_NE(jelly->MeshClone->vertices(), jelly->OriginalMesh->vertices());
    runtime().RunFrames(600);
    const auto& rest = jelly->OriginalMesh->vertices();
    // jv holds world positions, hence TransformPoint. The comparison is exact because a vertex
    // that is nearly still snaps onto its target.
    for (const auto& v : jelly->jv) {
        EXPECT_EQ(v.Position, body->transform().TransformPoint(rest[v.ID]));
    }
    // Back in local space up to rounding.
    for (size_t i = 0; i < rest.size(); ++i)
        EXPECT_LT(glm::length(jelly->MeshClone->vertices()[i] - rest[i]), 1e-5f) << i;
}

TEST(JellyVertexTest, ShakeStepsTowardTheTargetAndSnapsWhenStill) {
    JellyMesh::JellyVertex v(0, Vector3(0));
    // The force is the distance to the target, 1; the velocity becomes (0 + 1) * 0.75 = 0.75, and
    // the position moves by that much.
    v.Shake(Vector3(1, 0, 0), 1, 1, 0.75f);
    EXPECT_FLOAT_EQ(v.Force.x, 1);
    EXPECT_FLOAT_EQ(v.velocity.x, 0.75f);
    EXPECT_FLOAT_EQ(v.Position.x, 0.75f);
    JellyMesh::JellyVertex near(1, Vector3(0));
    // An ordinary step would stop at 0.00015; so small a movement lands on the target instead.
    near.Shake(Vector3(0.0002f, 0, 0), 1, 1, 0.75f);
    EXPECT_EQ(near.Position, Vector3(0.0002f, 0, 0));
}

}  // namespace
