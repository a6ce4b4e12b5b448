// Poses through the hierarchy.

#include <glm/gtc/epsilon.hpp>

#include "support/TestSupport.h"

using namespace platform;

namespace {

class TransformTest : public testing_support::EngineTest {
protected:
    World world;
};

void ExpectNear(const Vector3& a, const Vector3& b) {
    EXPECT_NEAR(a.x, b.x, 1e-4f);
    EXPECT_NEAR(a.y, b.y, 1e-4f);
    EXPECT_NEAR(a.z, b.z, 1e-4f);
}

TEST_F(TransformTest, SetParentKeepsTheWorldPoseOrTheLocalOne) {
    SceneObject* parent = world.Spawn("parent");
    parent->transform().SetPosition({1, 2, 3});
    parent->transform().SetEulerAngles({0, 90, 0});
    parent->transform().SetLocalScale({2, 2, 2});
    SceneObject* child = world.Spawn("child");
    child->transform().SetPosition({5, 0, 0});
    child->transform().SetEulerAngles({0, 0, 30});

    const Quaternion before = child->transform().rotation();
    child->transform().SetParent(&parent->transform(), true);
    ExpectNear(child->transform().position(), {5, 0, 0});
    EXPECT_NEAR(std::abs(glm::dot(child->transform().rotation(), before)), 1.0f, 1e-5f);
    ExpectNear(child->transform().lossyScale(), {1, 1, 1});
    ExpectNear(child->transform().localPosition(), {1.5f, -1, 2});  // (4, -2, -3) turned back 90 degrees, halved

    SceneObject* other = world.Spawn("other");
    other->transform().SetLocalPosition({0, 1, 0});
    other->transform().SetParent(&parent->transform(), false);
    ExpectNear(other->transform().localPosition(), {0, 1, 0});
    ExpectNear(other->transform().position(), {1, 4, 3});

    child->transform().SetParent(nullptr, true);
    ExpectNear(child->transform().position(), {5, 0, 0});
}

TEST_F(TransformTest, DirectionsAndPointsFollowRotation) {
    SceneObject* o = world.Spawn("o");
    o->transform().SetEulerAngles({0, 90, 0});
    ExpectNear(o->transform().forward(), {1, 0, 0});
    ExpectNear(o->transform().right(), {0, 0, -1});
    ExpectNear(o->transform().up(), {0, 1, 0});
    o->transform().SetPosition({0, 0, 10});
    ExpectNear(o->transform().TransformPoint({0, 0, 1}), {1, 0, 10});
    ExpectNear(o->transform().InverseTransformPoint({1, 0, 10}), {0, 0, 1});
}

TEST_F(TransformTest, SiblingOrderAndCycles) {
    SceneObject* p = world.Spawn("p");
    SceneObject* a = world.Spawn("a", &p->transform());
    SceneObject* b = world.Spawn("b", &p->transform());
    SceneObject* c = world.Spawn("c", &p->transform());
    EXPECT_EQ(c->transform().GetSiblingIndex(), 2);
    a->transform().SetAsLastSibling();
    EXPECT_EQ(p->transform().GetChild(2), &a->transform());
    c->transform().SetSiblingIndex(0);
    EXPECT_EQ(p->transform().GetChild(0), &c->transform());
    EXPECT_EQ(p->transform().GetChild(1), &b->transform());
    // A parent cannot become its own child's child.
    p->transform().SetParent(&a->transform());
    EXPECT_EQ(p->transform().parent(), nullptr);
}

TEST_F(TransformTest, EulerRoundTrip) {
    for (Vector3 e : {Vector3(10, 20, 30), Vector3(0, 270, 0), Vector3(45, 0, 300)}) {
        const Quaternion q = EulerDegrees(e);
        const Quaternion back = EulerDegrees(ToEulerDegrees(q));
        EXPECT_NEAR(std::abs(glm::dot(q, back)), 1.0f, 1e-5f) << e.x << "," << e.y << "," << e.z;
    }
}

}  // namespace
