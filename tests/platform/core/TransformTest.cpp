// Poses through the hierarchy.

#include <glm/gtc/epsilon.hpp>

#include "support/TestSupport.h"

using namespace platform;

namespace {

// The tests need only a world and no running frames: poses must be right as soon as a setter
// returns.
class TransformTest : public testing_support::EngineTest {
protected:
    World world;
};

// The tolerance absorbs the float error of turning through quaternions. Numbers here stay small,
// so an absolute bound is enough.
void ExpectNear(const Vector3& a, const Vector3& b) {
    EXPECT_NEAR(a.x, b.x, 1e-4f);
    EXPECT_NEAR(a.y, b.y, 1e-4f);
    EXPECT_NEAR(a.z, b.z, 1e-4f);
}

TEST_F(TransformTest, SetParentKeepsTheWorldPoseOrTheLocalOne) {
    SceneObject* parent = world.Spawn("parent");
    // The parent is moved, turned and scaled at once, so a conversion that leaves out one of the
    // three, or applies them in the wrong order, gives a wrong child pose.
    parent->transform().SetPosition({1, 2, 3});
    parent->transform().SetEulerAngles({0, 90, 0});
    parent->transform().SetLocalScale({2, 2, 2});
    SceneObject* child = world.Spawn("child");
    child->transform().SetPosition({5, 0, 0});
    child->transform().SetEulerAngles({0, 0, 30});

    const Quaternion before = child->transform().rotation();
    child->transform().SetParent(&parent->transform(), true);
    ExpectNear(child->transform().position(), {5, 0, 0});
    // q and -q are the same rotation, so the dot product may be 1 or -1. Its absolute value is
    // what has to be near 1.
    EXPECT_NEAR(std::abs(glm::dot(child->transform().rotation(), before)), 1.0f, 1e-5f);
    // To stay at size 1 in the world under a parent scaled by 2, the child's local scale has to
    // become 0.5.
    ExpectNear(child->transform().lossyScale(), {1, 1, 1});
    ExpectNear(child->transform().localPosition(), {1.5f, -1, 2});  // (4, -2, -3) turned back 90 degrees, halved

    SceneObject* other = world.Spawn("other");
    other->transform().SetLocalPosition({0, 1, 0});
    // With false the local numbers stay and the world pose changes instead.
    other->transform().SetParent(&parent->transform(), false);
    ExpectNear(other->transform().localPosition(), {0, 1, 0});
    // (0, 1, 0) doubled is (0, 2, 0), the turn about y leaves it alone, and adding the parent's
    // (1, 2, 3) gives (1, 4, 3).
    ExpectNear(other->transform().position(), {1, 4, 3});

    // Leaving the parent has to undo the conversion above and return the child to where it stood
    // in the world.
    child->transform().SetParent(nullptr, true);
    ExpectNear(child->transform().position(), {5, 0, 0});
}

TEST_F(TransformTest, DirectionsAndPointsFollowRotation) {
    SceneObject* o = world.Spawn("o");
    // This fixes the handedness: a positive turn about y takes +z to +x and +x to -z.
    o->transform().SetEulerAngles({0, 90, 0});
    ExpectNear(o->transform().forward(), {1, 0, 0});
    ExpectNear(o->transform().right(), {0, 0, -1});
    ExpectNear(o->transform().up(), {0, 1, 0});
    o->transform().SetPosition({0, 0, 10});
    // The point is turned first, to (1, 0, 0), and then moved by (0, 0, 10). The inverse below
    // must take these off in the opposite order.
    ExpectNear(o->transform().TransformPoint({0, 0, 1}), {1, 0, 10});
    ExpectNear(o->transform().InverseTransformPoint({1, 0, 10}), {0, 0, 1});
}

TEST_F(TransformTest, SiblingOrderAndCycles) {
    SceneObject* p = world.Spawn("p");
    SceneObject* a = world.Spawn("a", &p->transform());
    SceneObject* b = world.Spawn("b", &p->transform());
    SceneObject* c = world.Spawn("c", &p->transform());
    EXPECT_EQ(c->transform().GetSiblingIndex(), 2);
    // The order goes from a, b, c to b, c, a; the move closes the gap that a leaves.
    a->transform().SetAsLastSibling();
    EXPECT_EQ(p->transform().GetChild(2), &a->transform());
    // Moving c to the front gives c, b, a, with b pushed back by one.
    c->transform().SetSiblingIndex(0);
    EXPECT_EQ(p->transform().GetChild(0), &c->transform());
    EXPECT_EQ(p->transform().GetChild(1), &b->transform());
    // A parent cannot become its own child's child.
    p->transform().SetParent(&a->transform());
    // The call is refused and p stays a root. Accepting it would make a loop that no walk up the
    // parents could leave.
    EXPECT_EQ(p->transform().parent(), nullptr);
}

TEST_F(TransformTest, EulerRoundTrip) {
    for (Vector3 e : {Vector3(10, 20, 30), Vector3(0, 270, 0), Vector3(45, 0, 300)}) {
        // Rotations are compared, not angles, since several triples name one rotation: 270 degrees
        // may come back as -90 and still be right.
        const Quaternion q = EulerDegrees(e);
        const Quaternion back = EulerDegrees(ToEulerDegrees(q));
        EXPECT_NEAR(std::abs(glm::dot(q, back)), 1.0f, 1e-5f) << e.x << "," << e.y << "," << e.z;
    }
}

// The world matrix computed afresh from the local poses, for comparison with
// the one a transform keeps between calls.
Matrix4 Fresh(const Transform& t) {
    // Scale acts first, then rotation, then translation, as the product applies from right to
    // left.
    const Matrix4 local = glm::translate(Matrix4(1), t.localPosition()) * glm::mat4_cast(t.localRotation()) *
                          glm::scale(Matrix4(1), t.localScale());
    // The recursion climbs to the root, putting each parent's matrix on the left, and reads local
    // values only, so a stale kept matrix can't reach it.
    return t.parent() ? Fresh(*t.parent()) * local : local;
}

// Each case reads the matrices once so that they are kept, makes one change, and reads them again.
// A change that fails to mark the transforms below it shows as a difference from Fresh.
TEST_F(TransformTest, AKeptWorldMatrixFollowsEveryChangeUpTheHierarchy) {
    struct Change {
        const char* what;
        // A plain function pointer is enough because the lambdas capture nothing; what they need
        // comes in as arguments.
        void (*apply)(Transform& top, Transform& middle, Transform& leaf, World& w);
    };
    const Change changes[] = {
        {"top moved", [](Transform& t, Transform&, Transform&, World&) { t.SetLocalPosition({1, -2, 0.5f}); }},
        {"top turned", [](Transform& t, Transform&, Transform&, World&) { t.SetLocalRotation(glm::angleAxis(0.3f, Vector3(0, 0, 1))); }},
        {"top turned by angles", [](Transform& t, Transform&, Transform&, World&) { t.SetLocalEulerAngles({10, 20, 30}); }},
        {"top scaled", [](Transform& t, Transform&, Transform&, World&) { t.SetLocalScale({2, 1, 0.5f}); }},
        {"middle placed in the world", [](Transform&, Transform& m, Transform&, World&) { m.SetPosition({4, 4, 4}); }},
        {"middle turned in the world", [](Transform&, Transform& m, Transform&, World&) { m.SetRotation(glm::angleAxis(1.0f, Vector3(1, 0, 0))); }},
        {"middle placed and turned", [](Transform&, Transform& m, Transform&, World&) { m.SetPositionAndRotation({0, 1, 0}, glm::angleAxis(0.5f, Vector3(0, 1, 0))); }},
        {"leaf moved", [](Transform&, Transform&, Transform& l, World&) { l.SetLocalPosition({0, 0, 9}); }},
        {"leaf taken out, pose kept", [](Transform&, Transform&, Transform& l, World&) { l.SetParent(nullptr, true); }},
        {"leaf taken out, local pose kept", [](Transform&, Transform&, Transform& l, World&) { l.SetParent(nullptr, false); }},
        {"leaf hung on the top", [](Transform& t, Transform&, Transform& l, World&) { l.SetParent(&t, false); }},
        {"middle taken out", [](Transform&, Transform& m, Transform&, World&) { m.SetParent(nullptr, false); }},
        {"top destroyed, middle kept", [](Transform& t, Transform& m, Transform&, World& w) {
             // Middle has to leave first, or it would still hang under the object being destroyed.
             // Its local pose stays, so its world matrix and the leaf's both change.
             m.SetParent(nullptr, false);
             w.DestroyImmediate(t.gameObject());
         }},
        {"a child added below", [](Transform&, Transform&, Transform& l, World& w) { w.Spawn("extra", &l); }},
    };
    for (const Change& c : changes) {
        SCOPED_TRACE(c.what);
        // Each case builds its own three levels, because some changes take the hierarchy apart.
        SceneObject* top = world.Spawn("top");
        top->transform().SetLocalPosition({3, 0, 0});
        top->transform().SetLocalScale({1.5f, 1.5f, 1.5f});
        SceneObject* middle = world.Spawn("middle", &top->transform());
        middle->transform().SetLocalRotation(glm::angleAxis(0.7f, glm::normalize(Vector3(1, 1, 0))));
        middle->transform().SetLocalPosition({0, 2, 0});
        SceneObject* leaf = world.Spawn("leaf", &middle->transform());
        leaf->transform().SetLocalPosition({1, 0, 0});
        Transform& l = leaf->transform();
        Transform& m = middle->transform();
        // Without this read before the change there would be no kept matrix to go stale, and the
        // checks below would prove little.
        EXPECT_EQ(l.localToWorldMatrix(), Fresh(l));  // kept from here on
        EXPECT_EQ(m.localToWorldMatrix(), Fresh(m));
        c.apply(top->transform(), m, l, world);
        // This is exact equality, so the kept matrix must be multiplied in the same order as in
        // Fresh. A regrouped product could fail here through rounding alone.
        EXPECT_EQ(l.localToWorldMatrix(), Fresh(l));
        EXPECT_EQ(m.localToWorldMatrix(), Fresh(m));
        EXPECT_EQ(l.position(), Vector3(Fresh(l) * Vector4(0, 0, 0, 1)));
        // The loop runs over a copy, since destroying a root changes the world's own list.
        // Detached leaves and middles are roots by now and go too.
        for (Transform* r : std::vector<Transform*>(world.roots())) world.DestroyImmediate(r->gameObject());
    }
}

}  // namespace
