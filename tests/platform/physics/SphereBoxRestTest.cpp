// A ball dropped on a floor comes to rest at the same height whether the
// world meets sphere against box with Bullet's generic pair test or its
// closed-form one: the balls' stick probes start from where it rests.

#include <gtest/gtest.h>

#include <cstdio>

#include "platform/physics/PhysicsFixture.h"

namespace physics_test {
namespace {

class SphereBoxRest : public PhysicsTest {
protected:
    // Drops a ball as the levels make them (radius 0.1, mass 1, drag 0.2,
    // held in its plane, not turning) from `drop` onto a floor as the levels
    // build them, top face at y = -3, and returns where it rests.
    Vector3 RestingPoint(bool closedForm, Vector3 drop) {
        physics().SetClosedFormSphereBox(closedForm);
        Box("floor", {0.95f, -4, 0}, {3.9f, 2, 1.2f});
        SceneObject* ball = Sphere("ball", drop, 0.1f);
        Rigidbody* rb = Body(ball);
        rb->mass = 1;
        rb->drag = 0.2f;
        rb->constraints =
            RigidbodyConstraints::FreezePositionZ | RigidbodyConstraints::FreezeRotation;
        Step(150);
        return rb->position();
    }
};

TEST_F(SphereBoxRest, ClosedFormRestsTheBallWhereTheGenericTestDoes) {
    struct Case {
        const char* what;
        bool closedForm;
        Vector3 drop;
    };
    const Case cases[] = {
        {"generic test, dropped from high", false, {0.3f, -1.8f, 0}},
        {"closed form, dropped from high", true, {0.3f, -1.8f, 0}},
        {"generic test, set down on the floor", false, {0.6f, -2.9f, 0}},
        {"closed form, set down on the floor", true, {0.6f, -2.9f, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        StartRuntime();
        const Vector3 rest = RestingPoint(c.closedForm, c.drop);
        std::printf("%s: rests at y = %.5f\n", c.what, rest.y);
        // On the top face, its radius above it, as far in as the solver lets
        // a resting contact sink.
        EXPECT_NEAR(rest.y, -2.9f, 0.005f);
        EXPECT_NEAR(rest.x, c.drop.x, 1e-3f) << "it falls straight";
    }
}

}  // namespace
}  // namespace physics_test
