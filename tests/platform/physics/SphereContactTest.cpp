// The closed-form sphere tests the rope particles use against walls: a
// table of placements with the push each must give, and agreement with
// Bullet's own pair test on random placements around every kind of wall.

#include <random>

#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/PhysicsFixture.h"
#include "platform/physics/SphereContact.h"

namespace physics_test {
namespace {

// Checks the closed-form sphere contacts in two ways. The first test calls the box, capsule and
// sphere functions directly, with no world, and compares the verdict and the push with values
// worked out by hand. The second builds a field of walls in a running world and sends the same
// random spheres through Physics::SphereDepenetration twice, switching analyticContacts between
// the calls so that Bullet's answer can judge the closed-form one. In both, the push is the vector
// that moves the sphere clear of the wall, in world space.
TEST(SphereContact, PushesOutAlongTheSurfaceNormalAsFarAsTheDepth) {
    const glm::mat3 straight(1);
    // Turned 90° about z: the box's x runs along the world's y.
    const glm::mat3 turned = glm::mat3_cast(glm::angleAxis(glm::radians(90.0f), Vector3(0, 0, 1)));
    // Turned 45° about z: its corner points up the world's y.
    const glm::mat3 diamond = glm::mat3_cast(glm::angleAxis(glm::radians(45.0f), Vector3(0, 0, 1)));
    // One component of a unit vector at 45°, used for the pushes off an edge.
    const float s = std::sqrt(0.5f);
    enum Shape { Box, Capsule, Ball };
    struct Case {
        const char* what;
        Shape shape;
        Vector3 sphere;
        float radius;
        // Box: centre, axes, core half extents, rounding. Capsule: a..b,
        // radius. Ball: centre, radius.
        Vector3 center;
        // Passed on for boxes only; the capsule and ball rows fill it in because the table needs a
        // value.
        glm::mat3 axes;
        Vector3 size;
        float rounding;
        // A sphere that merely touches the surface is expected to count as outside.
        bool inside;
        // Compared only when a hit is expected, so the rows that miss leave it empty.
        Vector3 push;
    };
    // The push is the reach minus the distance, along the line from the nearest point. Over the
    // edge, the centre is 0.05 out on both axes, 0.0707 away, so a radius of 0.1 leaves 0.0293, or
    // 0.0207 an axis. A centre inside leaves by the nearest face: 0.05 to the front plus 0.1
    // radius is 0.15. At the rounded corner the centre is 0.0707 from the core's edge, beyond 0.02
    // + 0.04; a sharp corner would still be reached. Where no direction is nearest, as on a
    // capsule's axis, +x is expected.
    const Case cases[] = {
        // A 2 × 1 × 1 box at the origin, sharp.
        {"outside, off the top face",
         Box,
         {0.2f, 0.7f, 0},
         0.1f,
         {},
         straight,
         {1, 0.5f, 0.5f},
         0,
         false,
         {}},
        {"touching the top face only",
         Box,
         {0.2f, 0.6f, 0},
         0.1f,
         {},
         straight,
         {1, 0.5f, 0.5f},
         0,
         false,
         {}},
        {"sunk into the top face",
         Box,
         {0.2f, 0.55f, 0},
         0.1f,
         {},
         straight,
         {1, 0.5f, 0.5f},
         0,
         true,
         {0, 0.05f, 0}},
        {"sunk into the -x face",
         Box,
         {-1.08f, 0, 0.1f},
         0.1f,
         {},
         straight,
         {1, 0.5f, 0.5f},
         0,
         true,
         {-0.02f, 0, 0}},
        {"centre inside, nearest the front face",
         Box,
         {0.3f, 0.1f, 0.45f},
         0.1f,
         {},
         straight,
         {1, 0.5f, 0.5f},
         0,
         true,
         {0, 0, 0.15f}},
        {"centre at the box's centre: out the thinnest way",
         Box,
         {0, 0, 0},
         0.1f,
         {},
         straight,
         {1, 0.5f, 0.7f},
         0,
         true,
         {0, 0.6f, 0}},
        {"over an edge, pushed out along the diagonal",
         Box,
         {1.05f, 0.55f, 0},
         0.1f,
         {},
         straight,
         {1, 0.5f, 0.5f},
         0,
         true,
         {s * (0.1f - 0.05f * std::sqrt(2.0f)), s * (0.1f - 0.05f * std::sqrt(2.0f)), 0}},
        {"past an edge's reach",
         Box,
         {1.08f, 0.58f, 0},
         0.1f,
         {},
         straight,
         {1, 0.5f, 0.5f},
         0,
         false,
         {}},
        {"at a corner",
         Box,
         {1.04f, 0.54f, 0.54f},
         0.1f,
         {},
         straight,
         {1, 0.5f, 0.5f},
         0,
         true,
         Vector3(1, 1, 1) * (std::sqrt(1.0f / 3) * (0.1f - 0.04f * std::sqrt(3.0f)))},
        // Bullet's margin rounds the box off: the faces are `rounding` past the core.
        {"rounded: sunk into the face past the core",
         Box,
         {0.2f, 0.58f, 0},
         0.1f,
         {},
         straight,
         {1, 0.46f, 0.46f},
         0.04f,
         true,
         {0, 0.02f, 0}},
        {"rounded: a corner no longer reached",
         Box,
         {1.01f, 0.51f, 0},
         0.02f,
         {},
         straight,
         {0.96f, 0.46f, 0.46f},
         0.04f,
         false,
         {}},
        // Turned and moved boxes answer in the world's frame.
        {"turned: clear of its short side",
         Box,
         {1.35f, 0.3f, 0},
         0.1f,
         {2, 0, 0},
         turned,
         {1, 0.5f, 0.5f},
         0,
         false,
         {}},
        {"turned: sunk into its long side",
         Box,
         {1.45f, 0.3f, 0},
         0.1f,
         {2, 0, 0},
         turned,
         {1, 0.5f, 0.5f},
         0,
         true,
         {-0.05f, 0, 0}},
        {"diamond: on its top corner",
         Box,
         {0, std::sqrt(0.5f) + 0.05f, 0},
         0.1f,
         {},
         diamond,
         {0.5f, 0.5f, 0.5f},
         0,
         true,
         {0, 0.05f, 0}},
        // A capsule round the y axis from -1 to 1, radius 0.3.
        {"capsule: into its side",
         Capsule,
         {0.35f, 0.4f, 0},
         0.1f,
         {0, -1, 0},
         straight,
         {0, 1, 0},
         0.3f,
         true,
         {0.05f, 0, 0}},
        {"capsule: into its cap",
         Capsule,
         {0, 1.35f, 0},
         0.1f,
         {0, -1, 0},
         straight,
         {0, 1, 0},
         0.3f,
         true,
         {0, 0.05f, 0}},
        {"capsule: past the cap",
         Capsule,
         {0.3f, 1.3f, 0},
         0.1f,
         {0, -1, 0},
         straight,
         {0, 1, 0},
         0.3f,
         false,
         {}},
        {"capsule: on its axis, out across it",
         Capsule,
         {0, 0.2f, 0},
         0.1f,
         {0, -1, 0},
         straight,
         {0, 1, 0},
         0.3f,
         true,
         {0.4f, 0, 0}},
        // A ball of radius 0.5 at (1, 1, 0).
        {"ball: into its side",
         Ball,
         {1.55f, 1, 0},
         0.1f,
         {1, 1, 0},
         straight,
         {},
         0.5f,
         true,
         {0.05f, 0, 0}},
        {"ball: apart", Ball, {1.65f, 1, 0}, 0.1f, {1, 1, 0}, straight, {}, 0.5f, false, {}},
        {"ball: the same centre",
         Ball,
         {1, 1, 0},
         0.1f,
         {1, 1, 0},
         straight,
         {},
         0.5f,
         true,
         {0.6f, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A value no row expects, so a function that reports a hit without writing the push fails
        // the comparison.
        Vector3 push(7);
        bool inside = false;
        switch (c.shape) {
            case Box:
                inside =
                    SphereIntoBox(c.sphere, c.radius, c.center, c.axes, c.size, c.rounding, push);
                break;
            case Capsule:
                // For a capsule, the centre and size columns hold the two ends of its axis and the
                // rounding column holds its radius.
                inside = SphereIntoCapsule(c.sphere, c.radius, c.center, c.size, c.rounding, push);
                break;
            case Ball:
                inside = SphereIntoSphere(c.sphere, c.radius, c.center, c.rounding, push);
                break;
        }
        // Stops at the first wrong verdict, since the push means nothing when hit and miss are
        // confused.
        ASSERT_EQ(inside, c.inside);
        if (inside) {
            EXPECT_LT(glm::distance(push, c.push), 1e-5f)
                << push.x << " " << push.y << " " << push.z;
        }
    }
}

// Boxes (sharp, thin, turned, in a compound), capsules along each axis,
// spheres and a mesh, as the levels build walls.
class SphereContactField : public PhysicsTest {
protected:
    void SetUp() override {
        // The base fixture comes first, because the spawning helpers and the layer lookup below
        // need what it sets up.
        PhysicsTest::SetUp();
        walls = Layers::NameToLayer("Walls");
        Box("floor", {0, -0.5f, 0}, {8, 1, 2}, walls);
        // Thinner than most of the spheres tried against it, so a sphere can stick out on both
        // sides and the push has to choose the nearer one.
        Box("thin", {-3, 1.5f, 0}, {0.05f, 2, 1}, walls);
        SceneObject* tilted = Box("tilted", {-1.5f, 1, 0}, {1.5f, 0.4f, 1}, walls);
        tilted->transform().SetRotation(
            glm::angleAxis(0.5f, glm::normalize(Vector3(0.2f, 0.3f, 1))));
        Sphere("ball", {1.5f, 0.8f, 0}, 0.5f, walls);
        // One capsule for each direction value, at x = 2.8, 3.7 and 4.6, each tilted 0.3 radians
        // further than the last, so that the axis handling is tested together with a rotation.
        for (int axis = 0; axis < 3; ++axis) {
            SceneObject* post = world().Spawn("post");
            post->layer = walls;
            post->transform().SetPosition({2.8f + axis * 0.9f, 1.2f, 0});
            post->transform().SetRotation(glm::angleAxis(0.3f * axis, Vector3(0, 0, 1)));
            auto* capsule = post->AddComponent<CapsuleCollider>();
            capsule->radius = 0.25f;
            capsule->height = 1.2f;
            capsule->direction = axis;
        }
        SceneObject* crate = Box("crate", {0, 2.2f, 0}, {0.6f, 0.6f, 0.6f}, walls);
        SceneObject* lid = Box("lid", {0.3f, 2.6f, 0}, {0.8f, 0.2f, 0.8f}, walls);
        // The lid becomes a child of the crate and is turned against it, so its shape has a pose
        // of its own within the compound.
        lid->transform().SetParent(&crate->transform());
        lid->transform().SetLocalRotation(glm::angleAxis(0.4f, Vector3(0, 0, 1)));
        // The rigid body joins crate and lid into one compound; being kinematic, it stays in place
        // instead of falling.
        Body(crate, true);
        SceneObject* ramp = world().Spawn("ramp");
        ramp->layer = walls;
        // A sloping sheet without thickness, rising from y = 0 at x = -1 to y = 1 at x = 1 before
        // it is moved into place.
        ramp->AddComponent<MeshCollider>()->SetMesh(
            {{-1, 0, -1}, {1, 1, -1}, {1, 1, 1}, {-1, 0, 1}}, {0, 1, 2, 0, 2, 3});
        ramp->transform().SetPosition({-1, 3, 0});
        // One step brings the colliders into the world, so the queries in the test find them; the
        // test itself does not step again.
        Step();
    }
    // Holds no valid layer until SetUp has looked up the name.
    int walls = -1;
};

TEST_F(SphereContactField, AgreesWithBulletsOwnPairTestOnRandomPlacements) {
    const LayerMask mask = LayerMask::Of(walls);
    // The fixed seed repeats the same placements from run to run, so a failure can be reproduced.
    std::mt19937 random(14);
    // The ranges cover the field and a margin around it, giving hits, near misses and clear
    // misses; the radii run from well below to well above the thin wall's thickness.
    std::uniform_real_distribution<float> x(-3.5f, 5.5f), y(-1.2f, 3.5f), z(-1.1f, 1.1f),
        r(0.02f, 0.3f);
    int inside = 0;
    for (int i = 0; i < 20000; ++i) {
        const Vector3 center(x(random), y(random), z(random));
        const float radius = r(random);
        Vector3 ours(0), bullets(0);
        // The flag is the only thing changed between the two queries, so any difference in the
        // answers comes from the contact test and not from the world or the placement.
        physics().analyticContacts = true;
        const bool a = Physics::SphereDepenetration(center, radius, mask, ours);
        physics().analyticContacts = false;
        const bool b = Physics::SphereDepenetration(center, radius, mask, bullets);
        const std::string where = std::to_string(center.x) + " " + std::to_string(center.y) + " " +
                                  std::to_string(center.z) + " r " + std::to_string(radius);
        // Bullet's search stops within a small tolerance of the surface:
        // barely touching may go either way.
        if (a != b) {
            // When only one side reports a hit, that hit must be shallower than 0.001; a deeper
            // one would mean that the other side missed a real overlap.
            EXPECT_LT(glm::length(a ? ours : bullets), 1e-3f) << where;
            continue;
        }
        if (!a) continue;
        // Counts only placements where both sides agree on a hit, the ones whose pushes are
        // compared below.
        ++inside;
        // Bullet's depth search (EPA) stops within a tolerance too: near an
        // edge it may lean a little off the nearest face.
        const float depth = glm::length(bullets);
        // The allowance grows with the depth: at a depth of 0.2 the lengths may differ by 0.002 +
        // 0.002 = 0.004.
        EXPECT_NEAR(glm::length(ours), depth, 2e-3f + 0.01f * depth) << where;
        // Demands less than 15° between the two pushes. Multiplying the cosine by both lengths
        // avoids normalizing vectors that may be close to zero.
        EXPECT_GT(glm::dot(ours, bullets),
                  std::cos(glm::radians(15.0f)) * glm::length(ours) * depth)
            << where << ": " << ours.x << " " << ours.y << " " << ours.z << " vs " << bullets.x
            << " " << bullets.y << " " << bullets.z;
    }
    // Without this the test could pass with hardly any overlaps compared; at least one placement
    // in twenty has to be a hit.
    EXPECT_GT(inside, 1000);  // the placements do reach into the walls
}

}  // namespace
}  // namespace physics_test
