// Pushing small spheres (rope particles) out of solid colliders: what one
// sphere gets, and the batch that asks the broadphase once for many spheres
// and must answer each exactly as the single query does.

#include <cstring>

#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/PhysicsFixture.h"

namespace physics_test {
namespace {

using DepenetrationTest = PhysicsTest;

// Stricter than ==, which takes 0 and -0 as equal: the batch has to repeat the single query's
// result bit for bit.
bool SameBits(const Vector3& a, const Vector3& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

class DepenetrationField : public PhysicsTest {
  protected:
    void SetUp() override {
        PhysicsTest::SetUp();
        walls = Layers::NameToLayer("Walls");
        Box("floor", {0, -0.5f, 0}, {8, 1, 2}, walls);
        SceneObject* tilted = Box("tilted", {-2, 1, 0}, {1.5f, 0.4f, 1}, walls);
        tilted->transform().SetRotation(glm::angleAxis(0.5f, glm::normalize(Vector3(0.2f, 0.3f, 1))));
        Sphere("ball", {1.5f, 0.6f, 0}, 0.5f, walls);
        SceneObject* post = world().Spawn("post");
        post->layer = walls;
        post->transform().SetPosition({3, 1, 0});
        post->AddComponent<CapsuleCollider>()->radius = 0.3f;
        SceneObject* ramp = world().Spawn("ramp");
        ramp->layer = walls;
        // Two triangles that share a diagonal form one slope, from y = 0 at x = -1 up to y = 1 at
        // x = 1 before the ramp is moved.
        ramp->AddComponent<MeshCollider>()->SetMesh({{-1, 0, -1}, {1, 1, -1}, {1, 1, 1}, {-1, 0, 1}}, {0, 1, 2, 0, 2, 3});
        ramp->transform().SetPosition({0, 1.2f, 0});
        // A nook where a sphere sinks into three boxes at once.
        Box("step", {4, 0.15f, 0}, {0.4f, 0.3f, 0.4f}, walls);
        // The step covers x from 3.8 to 4.2, the riser starts at 4.1 and the floor ends at 4, so
        // all three are within reach of one small sphere.
        Box("riser", {4.25f, 0.3f, 0.05f}, {0.3f, 0.6f, 0.3f}, walls);
        // A body of two boxes (a compound), and one that moves.
        SceneObject* crate = Box("crate", {-0.5f, 2.2f, 0}, {0.6f, 0.6f, 0.6f}, walls);
        Box("lid", {-0.2f, 2.6f, 0}, {0.8f, 0.2f, 0.8f}, walls)->transform().SetParent(&crate->transform());
        Body(crate, true);
        Body(Sphere("rolling", {2.2f, 2, 0}, 0.25f, walls), false, false);
        // What a rope particle never hits: a trigger, and a layer off its mask.
        Box("finish", {-3.2f, 0.3f, 0}, {1, 1, 1}, walls)->GetComponent<Collider>()->isTrigger = true;
        // Solid, but on layer 0, so it is the mask that must leave it out.
        Box("glass", {0.8f, 0.2f, 0}, {0.5f, 0.5f, 0.5f}, 0);
        Step();
    }
    int walls = -1;
};

TEST_F(DepenetrationField, ASphereIsPushedOutOfWhatItSinksInto) {
    const LayerMask mask = LayerMask::Of(walls);
    struct Case {
        const char* what;
        Vector3 center;
        float radius;
        bool inside;
        Vector3 push;  // when inside
    };
    // The floor's top is y = 0, so a radius of 0.1 at y = 0.05 sinks in by 0.05 and at 0.11 stays
    // clear by 0.01. The ball's side is at x = 2, and a sphere at 2.05 reaches 1.95, which again
    // gives a push of 0.05.
    const Case cases[] = {
        {"sunk into the floor", {0.3f, 0.05f, 0}, 0.1f, true, {0, 0.05f, 0}},
        {"just above the floor", {0.3f, 0.11f, 0}, 0.1f, false, {}},
        {"into the ball's side", {2.05f, 0.6f, 0}, 0.1f, true, {0.05f, 0, 0}},
        {"inside the trigger only", {-3.2f, 0.6f, 0}, 0.1f, false, {}},
        {"inside a layer off the mask", {0.8f, 0.2f, 0}, 0.1f, false, {}},
        {"in the open", {0.5f, 4, 0}, 0.1f, false, {}},
        {"no radius", {0.3f, 0.05f, 0}, 0, false, {}},
    };
    for (const Case& c : cases) {
        // A value that no case expects, so a push left unwritten fails the distance check.
        Vector3 push(7);
        EXPECT_EQ(Physics::SphereDepenetration(c.center, c.radius, mask, push), c.inside) << c.what;
        if (c.inside) {
            EXPECT_LT(glm::distance(push, c.push), 2e-3f) << c.what << ": " << push.x << " " << push.y;
        }
    }
}

TEST_F(DepenetrationField, TheBatchAnswersEverySphereExactlyAsTheSingleQuery) {
    struct Case {
        const char* what;
        LayerMask mask;
        Vector3 min, max;  // the batch's box
        float radius;
    };
    // The first three boxes hold the whole grid plus the largest radius: x goes to 4.5, and 4.5 +
    // 0.3 is below 5. The last two do not, and the empty one has its min above its max, yet the
    // answers must still match the single query.
    const Case cases[] = {
        {"all the field, thin spheres", LayerMask::Of(walls), {-5, -1.5f, -1.5f}, {5, 4, 1.5f}, 0.05f},
        {"all the field, fat spheres", LayerMask::Of(walls), {-5, -1.5f, -1.5f}, {5, 4, 1.5f}, 0.3f},
        {"every layer", LayerMask::All(), {-5, -1.5f, -1.5f}, {5, 4, 1.5f}, 0.12f},
        {"a box smaller than the grid (the rest asks the world)", LayerMask::Of(walls), {-1, -0.5f, -0.5f}, {1.5f, 1.5f, 0.5f}, 0.1f},
        {"an empty box", LayerMask::Of(walls), {10, 10, 10}, {9, 9, 9}, 0.1f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const SphereDepenetrationBatch batch(c.min, c.max, c.mask);
        int inside = 0, checked = 0;
        for (float x = -4.5f; x <= 4.5f; x += 0.07f) {
            for (float y = -1.0f; y <= 3.5f; y += 0.09f) {
                for (float z : {-0.9f, -0.05f, 0.0f, 0.4f}) {
                    const Vector3 center(x, y, z);
                    Vector3 one(0), many(0);
                    const bool a = Physics::SphereDepenetration(center, c.radius, c.mask, one);
                    const bool b = batch.Depenetrate(center, c.radius, many);
                    ++checked;
                    // Asserts, so the first mismatch ends the test instead of repeating over some
                    // 26,000 grid points.
                    ASSERT_EQ(a, b) << center.x << " " << center.y << " " << center.z;
                    // Without an overlap there is no push to compare.
                    if (!a) continue;
                    ++inside;
                    ASSERT_TRUE(SameBits(one, many)) << center.x << " " << center.y << " " << center.z;
                }
            }
        }
        EXPECT_GT(inside, checked / 20);  // the grid does go through the colliders
    }
}

TEST_F(DepenetrationField, TheBatchAsksTheBroadphaseOnlyForItsBox) {
    const LayerMask mask = LayerMask::Of(walls);
    // The ball spans x from 1 to 2 and y from 0.1 to 1.1, so this box meets it and stays above the
    // floor.
    EXPECT_EQ(SphereDepenetrationBatch({0.9f, 0.5f, -0.2f}, {1.1f, 0.7f, 0.2f}, mask).candidateCount(), 1u);  // the ball
    // Lowered to y = -0.1, the box also cuts the floor's top at 0.
    EXPECT_EQ(SphereDepenetrationBatch({0.9f, -0.1f, -0.2f}, {1.1f, 0.2f, 0.2f}, mask).candidateCount(), 2u);  // and the floor
    EXPECT_EQ(SphereDepenetrationBatch({0.5f, 5, -0.2f}, {0.7f, 5.2f, 0.2f}, mask).candidateCount(), 0u);
    // Triggers and layers off the mask are never candidates.
    EXPECT_EQ(SphereDepenetrationBatch({-3.3f, 0.5f, -0.1f}, {-3.1f, 0.7f, 0.1f}, mask).candidateCount(), 0u);
    // The glass again, this time with its own layer in the mask: now it is the one candidate.
    EXPECT_EQ(SphereDepenetrationBatch({0.7f, 0.1f, -0.1f}, {0.9f, 0.3f, 0.1f}, LayerMask::Of(0)).candidateCount(), 1u);
}

}  // namespace
}  // namespace physics_test
