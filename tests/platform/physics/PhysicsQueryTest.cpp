// Scene queries: layer masks, the trigger rule (per call and project-wide),
// rays that start inside, ordering of RaycastAll, overlaps and sweeps.

#include <gmock/gmock.h>

#include "platform/physics/PhysicsFixture.h"

namespace physics_test {
namespace {

using ::testing::ElementsAre;
using ::testing::UnorderedElementsAreArray;

// Layer numbers, not masks: the masks below are made from them with 1u << n or LayerMask::Of.
constexpr int kDefault = 0, kIgnoreRaycast = 2, kWalls = 6, kBalls = 7;

// A hit without a collider gives the empty string, the same value the case table uses for no hit.
std::string NameOf(const RaycastHit& h) {
    return h.collider ? h.collider->gameObject()->name : "";
}

// A thin trigger "glass" (Default layer, faces at x = 1.4 and 1.6) in front
// of a solid "wall" (Walls layer, front face at x = 2.5).
class PhysicsQueryTest : public PhysicsTest {
protected:
    // Neither object gets a Rigidbody and no step is run, so the queries work on colliders that
    // were just created.
    void SetUp() override {
        PhysicsTest::SetUp();
        wall = Box("wall", {3, 0, 0}, {1, 4, 4}, kWalls);
        glass = Box("glass", {1.5f, 0, 0}, {0.2f, 4, 4}, kDefault);
        glass->GetComponent<Collider>()->isTrigger = true;
    }
    SceneObject* wall = nullptr;
    SceneObject* glass = nullptr;
};

TEST_F(PhysicsQueryTest, MasksAndTheTriggerRuleChooseWhatIsHit) {
    using Q = QueryTriggerInteraction;
    // Collide and Ignore decide for the one call and override the project's setting; UseGlobal
    // falls back to it. The first two rows therefore set the global flag to the opposite of the
    // call.
    struct Case {
        uint32_t mask;
        Q triggers;
        bool global;  // the project's "queries hit triggers"
        const char* expected;
    } cases[] = {
        {LayerMask::All().value, Q::Collide, false, "glass"},
        {LayerMask::All().value, Q::Ignore, true, "wall"},
        {LayerMask::All().value, Q::UseGlobal, false, "wall"},
        {LayerMask::All().value, Q::UseGlobal, true, "glass"},
        {1u << kWalls, Q::Collide, true, "wall"},
        {1u << kDefault, Q::Ignore, true, ""},
        {1u << kDefault, Q::Collide, false, "glass"},
        {1u << kIgnoreRaycast, Q::Collide, true, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "mask " << c.mask << " triggers " << int(c.triggers)
                                          << " global " << c.global);
        // Set for each row, because the setting stays in force for later calls.
        Physics::SetQueriesHitTriggers(c.global);
        const LayerMask mask{c.mask};
        const std::string expected = c.expected;
        // Distances to each target: a ray stops at the face, a 0.25 sphere 0.25 before it.
        const float face = expected == "wall" ? 2.5f : 1.4f;

        // New for each row, so a hit from an earlier row cannot pass for this one.
        RaycastHit ray, line, sweep;
        EXPECT_EQ(Physics::Raycast({0, 0, 0}, {1, 0, 0}, ray, 100, mask, c.triggers),
                  !expected.empty());
        EXPECT_EQ(Physics::Linecast({0, 0, 0}, {10, 0, 0}, line, mask, c.triggers),
                  !expected.empty());
        EXPECT_EQ(Physics::SphereCast({0, 0, 0}, 0.25f, {1, 0, 0}, sweep, 100, mask, c.triggers),
                  !expected.empty());
        EXPECT_EQ(NameOf(ray), expected);
        EXPECT_EQ(NameOf(line), expected);
        EXPECT_EQ(NameOf(sweep), expected);
        if (expected.empty()) continue;
        EXPECT_NEAR(ray.distance, face, 1e-4f);
        EXPECT_NEAR(ray.point.x, face, 1e-4f);
        EXPECT_NEAR(ray.normal.x, -1, 1e-4f);
        EXPECT_NEAR(line.distance, face, 1e-4f);
        // The sweep's distance is the path of the centre, 1.4 - 0.25 = 1.15 for the glass and 2.25
        // for the wall, but its point lies on the face itself.
        EXPECT_NEAR(sweep.distance, face - 0.25f, 1e-3f);
        EXPECT_NEAR(sweep.point.x, face, 1e-3f);
        EXPECT_NEAR(sweep.normal.x, -1, 1e-3f);
        EXPECT_EQ(ray.transform, &ray.collider->transform());
        EXPECT_EQ(ray.rigidbody, nullptr);
    }
    // Too short to reach anything.
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {1, 0, 0}, 1.0f));
}

TEST_F(PhysicsQueryTest, OverlapSphereFollowsTheSameRules) {
    using Q = QueryTriggerInteraction;
    // From x = 2 the glass ends 0.4 away, at 1.6, and the wall starts 0.5 away, at 2.5. A radius
    // of 0.6 reaches both and 0.3 reaches neither.
    struct Case {
        uint32_t mask;
        Q triggers;
        float radius;
        std::vector<std::string> expected;
    } cases[] = {
        {LayerMask::All().value, Q::Collide, 0.6f, {"glass", "wall"}},
        {LayerMask::All().value, Q::Ignore, 0.6f, {"wall"}},
        {1u << kWalls, Q::Collide, 0.6f, {"wall"}},
        {1u << kDefault, Q::Collide, 0.6f, {"glass"}},
        {LayerMask::All().value, Q::Collide, 0.3f, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "mask " << c.mask << " radius " << c.radius);
        std::vector<std::string> names;
        for (Collider* col :
             Physics::OverlapSphere({2, 0, 0}, c.radius, LayerMask{c.mask}, c.triggers))
            names.push_back(col->gameObject()->name);
        EXPECT_THAT(names, UnorderedElementsAreArray(c.expected));
    }
}

TEST_F(PhysicsQueryTest, CastsStartingInsideAShapeMissThatShape) {
    Box("far", {6, 0, 0}, {1, 4, 4}, kWalls);
    RaycastHit hit;
    // Starts at the wall's centre. The wall is passed over and the next face counts, at 5.5, which
    // is 2.5 away.
    ASSERT_TRUE(Physics::Raycast({3, 0, 0}, {1, 0, 0}, hit));
    EXPECT_EQ(NameOf(hit), "far");
    EXPECT_NEAR(hit.distance, 2.5f, 1e-4f);
    // Backwards the wall is missed as well, and the glass is found because this call lets triggers
    // be hit.
    ASSERT_TRUE(Physics::Raycast({3, 0, 0}, {-1, 0, 0}, hit, 100, LayerMask::All(),
                                 QueryTriggerInteraction::Collide));
    EXPECT_EQ(NameOf(hit), "glass");
    ASSERT_TRUE(Physics::SphereCast({3, 0, 0}, 0.1f, {1, 0, 0}, hit));
    EXPECT_EQ(NameOf(hit), "far");
    EXPECT_NEAR(hit.distance, 2.4f, 1e-3f);
    // Upwards there is nothing but the wall around the start, and its far side does not count as a
    // hit.
    EXPECT_EQ(Physics::RaycastAll({3, 0, 0}, {0, 1, 0}).size(), 0u);
}

TEST_F(PhysicsQueryTest, ALongRayFindsTheNearestHitWhereverItLies) {
    // Upward from above the fixture's boxes; long rays are traced a stretch
    // at a time, so faces near the seams between stretches matter.
    struct Case {
        const char* what;
        std::vector<float> faces;  // distances of the boxes' near faces
        float maxDistance;
        float expected;  // < 0: no hit
    };
    // Rows with two faces create the farther box first, so finding the nearer one cannot come from
    // creation order.
    const Case cases[] = {
        {"near", {2}, 100, 2},
        {"just before a seam", {15.995f}, 100, 15.995f},
        {"on a seam", {16}, 100, 16},
        {"just after a seam", {16.005f}, 100, 16.005f},
        {"a few stretches on", {40}, 100, 40},
        {"at the end of the reach", {99.5f}, 100, 99.5f},
        {"beyond the reach", {101}, 100, -1},
        {"the nearer of two in different stretches", {50, 20}, 100, 20},
        {"the nearer of two in one stretch", {21, 20.5f}, 100, 20.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<SceneObject*> boxes;
        // The box is 0.5 high, so its centre is 0.25 beyond the near face: for d = 2 it sits at y
        // = 5.25 and the face at 5, 2 above the ray's start.
        for (float d : c.faces)
            boxes.push_back(Box("far", {0, 3 + d + 0.25f, 0}, {1, 0.5f, 1}, kWalls));
        RaycastHit hit;
        const bool found = Physics::Raycast({0, 3, 0}, {0, 1, 0}, hit, c.maxDistance);
        EXPECT_EQ(found, c.expected >= 0);
        if (found && c.expected >= 0) {
            EXPECT_NEAR(hit.distance, c.expected, 1e-3f);
            EXPECT_NEAR(hit.point.y, 3 + c.expected, 1e-3f);
            EXPECT_NEAR(hit.normal.y, -1, 1e-4f);
        }
        // The cases share one runtime, so the boxes must be gone before the next ray is cast.
        for (SceneObject* b : boxes)
            world().DestroyImmediate(b);
    }
}

TEST_F(PhysicsQueryTest, RaycastAllIsSortedByDistance) {
    // Created far to near, so Bullet's own order is not the answer.
    Box("far", {9, 0, 0}, {0.2f, 1, 1}, kBalls);
    // The one body among the three, to check that a hit carries its Rigidbody.
    Rigidbody* mid = Body(Box("mid", {6, 0, 0}, {0.2f, 1, 1}, kBalls), true);
    Box("near", {4, 0, 0}, {0.2f, 1, 1}, kBalls);
    const LayerMask balls = LayerMask::Of(kBalls);

    const std::vector<RaycastHit> hits = Physics::RaycastAll({0, 0, 0}, {1, 0, 0}, 100, balls);
    std::vector<std::string> names;
    for (const RaycastHit& h : hits)
        names.push_back(NameOf(h));
    EXPECT_THAT(names, ElementsAre("near", "mid", "far"));
    // Stops here on a wrong count, before the hits are indexed.
    ASSERT_EQ(hits.size(), 3u);
    EXPECT_NEAR(hits[0].distance, 3.9f, 1e-4f);
    EXPECT_NEAR(hits[1].distance, 5.9f, 1e-4f);
    EXPECT_NEAR(hits[2].distance, 8.9f, 1e-4f);
    EXPECT_EQ(hits[1].rigidbody, mid);

    // A reach of 7 includes the faces at 3.9 and 5.9 and leaves out 8.9.
    EXPECT_EQ(Physics::RaycastAll({0, 0, 0}, {1, 0, 0}, 7, balls).size(), 2u);
    // Everything on the ray, the wall behind the glass included.
    EXPECT_EQ(Physics::RaycastAll({0, 0, 0}, {1, 0, 0}, 100, LayerMask::All(),
                                  QueryTriggerInteraction::Collide)
                  .size(),
              5u);
}

TEST_F(PhysicsQueryTest, EachChildOfACompoundBodyKeepsItsOwnLayer) {
    SceneObject* root = world().Spawn("carrier");
    Rigidbody* rb = Body(root, true);
    SceneObject* a = Box("a", {0, 5, 0}, {1, 1, 1}, kWalls);
    SceneObject* b = Box("b", {2, 5, 0}, {1, 1, 1}, kBalls);
    a->transform().SetParent(&root->transform());
    b->transform().SetParent(&root->transform());
    RaycastHit hit;
    // The ray passes through a, which is not in the mask, and meets b at x = 1.5, 4.5 from the
    // start. The mask must be checked per child, since both belong to one body.
    ASSERT_TRUE(Physics::Raycast({-3, 5, 0}, {1, 0, 0}, hit, 100, LayerMask::Of(kBalls)));
    EXPECT_EQ(NameOf(hit), "b");
    EXPECT_NEAR(hit.distance, 4.5f, 1e-4f);
    EXPECT_EQ(hit.rigidbody, rb);
    ASSERT_TRUE(Physics::Raycast({-3, 5, 0}, {1, 0, 0}, hit));
    EXPECT_EQ(NameOf(hit), "a");
}

TEST_F(PhysicsQueryTest, QueriesSeeMovedAndNewColliders) {
    RaycastHit hit;
    wall->transform().SetPosition({5, 0, 0});
    // Writing the transform alone is followed by no step here, so the move is handed to the
    // physics world explicitly.
    Physics::SyncTransforms();
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {1, 0, 0}, hit, 100, LayerMask::Of(kWalls)));
    EXPECT_NEAR(hit.distance, 4.5f, 1e-4f);

    // Colliders added since the last step are built on demand.
    Box("new", {0, 0, 2}, {1, 1, 1}, kWalls);
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit));
    EXPECT_EQ(NameOf(hit), "new");

    // A disabled collider is gone at once.
    wall->GetComponent<Collider>()->SetEnabled(false);
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {1, 0, 0}, 100, LayerMask::Of(kWalls)));
}

}  // namespace
}  // namespace physics_test
