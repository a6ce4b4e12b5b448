// The working plane under the pointer, and pointer ray casts into physics.

#include <string>

#include "input/ControllerInputs.h"
#include "input/CrossInputs.h"
#include "input/RaycastHits.h"
#include "platform/core/Screen.h"
#include "platform/input/Pointer.h"
#include "platform/physics/BoxCollider.h"
#include "platform/render/Camera.h"
#include "support/TestSupport.h"

namespace {

using input::CrossInputs;
using input::CrossPoint;
using input::NormalAxis;
using platform::Vector2;
using platform::Vector3;

// Puts a camera at z -15 looking along +z on a 540 x 960 screen, so the pointer at (270, 480)
// casts straight down the z axis and expected points can be worked out by hand.
class PointerRayTest : public testing_support::RuntimeTest {
protected:
    void SetUp() override {
        StartRuntime();
        platform::Screen::width = 540;
        platform::Screen::height = 960;
        camera = runtime().world().Spawn("camera")->AddComponent<platform::Camera>();
        camera->transform().SetPosition({0, 0, -15});
    }
    // The axis and offset are set between creating the object and waking it, so the plane is
    // already configured when the behaviour starts up.
    input::ControllerInputs* Inputs(NormalAxis axis, float offset) {
        platform::SceneObject* o = runtime().world().CreateObject("inputs");
        auto* inputs = o->AddComponent<input::ControllerInputs>();
        inputs->crossInputs()._normalAxis = axis;
        inputs->crossInputs()._offset = offset;
        runtime().world().Wake(o);
        return inputs;
    }

    platform::Camera* camera = nullptr;
};

TEST_F(PointerRayTest, CrossingTheWorkingPlane) {
    struct Case {
        const char* name;
        NormalAxis axis;
        float offset;
        Vector2 pointer;
        bool reached;
        Vector3 point;
    };
    // A vertical plane lies at z = -offset, so an offset of 5 brings it to z -5, nearer the
    // camera. A horizontal one lies at y = offset. With offset 0 it passes through the camera's
    // own height, and a level or rising ray gives no crossing.
    const Case cases[] = {
        {"vertical through the centre", NormalAxis::Vertical, 0, {270, 480}, true, {0, 0, 0}},
        {"vertical, offset toward the camera",
         NormalAxis::Vertical,
         5,
         {270, 480},
         true,
         {0, 0, -5}},
        {"horizontal, above the horizon", NormalAxis::Horizontal, 0, {270, 700}, false, {0, 0, 0}},
        {"horizontal, on the horizon", NormalAxis::Horizontal, 0, {270, 480}, false, {0, 0, 0}},
        {"horizontal below the camera", NormalAxis::Horizontal, -3, {270, 0}, true, {0, -3, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        input::ControllerInputs* inputs = Inputs(c.axis, c.offset);
        platform::Pointer::Feed(false, c.pointer);
        const CrossPoint cross = CrossInputs::GetCrossPoint();
        EXPECT_EQ(cross.isReached, c.reached);
        if (c.reached && c.axis == NormalAxis::Vertical) {
            EXPECT_LT(glm::distance(cross.point, c.point), 1e-4f);
        } else if (c.reached) {
            // The bottom edge looks down by half the field of view.
            const float ahead = 3 / std::tan(glm::radians(camera->fieldOfView / 2));
            // The camera is 3 above this plane, so the ray meets it 3 / tan(half the field of
            // view) ahead. With a field of view of 60 degrees that would be about 5.196, or z
            // -9.804.
            EXPECT_NEAR(cross.point.y, c.point.y, 1e-4f);
            EXPECT_NEAR(cross.point.z, -15 + ahead, 1e-3f);
            EXPECT_NEAR(cross.point.x, 0, 1e-4f);
        } else {
            // A miss leaves the point at zero, which is also a valid crossing, as the first row
            // shows. Callers have to check isReached before using the point.
            EXPECT_EQ(cross.point, Vector3(0));
        }
        // The plane is reached through static calls, so this row's behaviour has to be gone at
        // once, before the next row wakes its own.
        runtime().world().DestroyImmediate(inputs->gameObject());
    }
}

TEST_F(PointerRayTest, NotReachedBeforeWakeOrAfterDisable) {
    platform::Pointer::Feed(false, {270, 480});
    EXPECT_FALSE(CrossInputs::GetCrossPoint().isReached);
    input::ControllerInputs* inputs = Inputs(NormalAxis::Vertical, 0);
    EXPECT_TRUE(CrossInputs::GetCrossPoint().isReached);
    // Disabling the behaviour takes the plane out of use, and the same pointer position that has
    // just been reached no longer is.
    inputs->SetEnabled(false);
    const CrossPoint after = CrossInputs::GetCrossPoint();
    EXPECT_FALSE(after.isReached);
    EXPECT_EQ(after.point, Vector3(0));
    EXPECT_FALSE(CrossInputs::isInited());
    // The behaviour's disable leaves the tracker and the switch alone.
    EXPECT_TRUE(input::ControllerInputs::isInited());
    EXPECT_TRUE(inputs->screenInputs().isInited());
}

TEST_F(PointerRayTest, GivenCameraOrTheMainOne) {
    Inputs(NormalAxis::Vertical, 0);
    auto* side = runtime().world().Spawn("side")->AddComponent<platform::Camera>();
    // Keeps this camera from standing in as the main one, so the call without a camera still has
    // to choose the one at x 0.
    side->isMain = false;
    side->transform().SetPosition({4, 0, -10});
    platform::Pointer::Feed(true, {270, 480});
    EXPECT_LT(glm::distance(CrossInputs::GetCrossPoint(side).point, Vector3(4, 0, 0)), 1e-4f);
    EXPECT_LT(glm::distance(CrossInputs::GetCrossPoint().point, Vector3(0, 0, 0)), 1e-4f);
    platform::Ref<platform::Camera> gone(side);
    runtime().world().DestroyImmediate(side->gameObject());
    // The reference outlives its camera. A dead one is treated like none at all and the main
    // camera is used, hence x 0 and not 4.
    EXPECT_LT(glm::distance(CrossInputs::GetCrossPoint(gone).point, Vector3(0, 0, 0)), 1e-4f);
    // Nothing to cast from.
    camera->SetEnabled(false);
    EXPECT_FALSE(CrossInputs::GetCrossPoint().isReached);
}

TEST_F(PointerRayTest, ColliderUnderThePointerWithinReach) {
    // The colliders are one unit deep, so a front face is half a unit nearer than the centre: for
    // z 290 that is 289.5 + 15 = 304.5 from the camera.
    auto box = [&](const std::string& name, float z, int layer) {
        platform::SceneObject* o = runtime().world().Spawn(name);
        o->layer = layer;
        o->transform().SetPosition({0, 0, z});
        o->AddComponent<platform::BoxCollider>();
        return o;
    };
    const Vector3 centre{270, 480, 0};
    const platform::LayerMask all = platform::LayerMask::All();

    platform::SceneObject* far = box("far", 290, 0);  // front face 304.5 from the camera
    EXPECT_EQ(input::RaycastHits::GetColliderHitedRaycast(camera, centre, all), nullptr);

    // Together the two boxes bracket the reach of the cast: 294.5 is within it and 304.5 is
    // beyond.
    platform::SceneObject* near = box("near", 280, 0);  // front face 294.5 away
    EXPECT_EQ(input::RaycastHits::GetColliderHitedRaycast(camera, centre, all), near);
    EXPECT_EQ(input::RaycastHits::GetColliderHitedRaycast<platform::BoxCollider>(camera, centre),
              near->GetComponent<platform::BoxCollider>());
    // The typed form returns the component found on the object that was hit, and null if that
    // object has none of the type. It does not go on to look at other objects.
    EXPECT_EQ(input::RaycastHits::GetColliderHitedRaycast<platform::Camera>(camera, centre),
              nullptr);
    // Off to the side of the pointer, or left out by the mask.
    EXPECT_EQ(input::RaycastHits::GetColliderHitedRaycast(camera, Vector3(500, 480, 0), all),
              nullptr);
    // This mask holds only layer 6, while both boxes are on layer 0.
    EXPECT_EQ(
        input::RaycastHits::GetColliderHitedRaycast(camera, centre, platform::LayerMask{1u << 6}),
        nullptr);
    // The pointer's own position.
    platform::Pointer::Feed(false, {270, 480});
    EXPECT_EQ(input::RaycastHits::GetColliderHitedRaycast(camera, all), near);
    // Unlike GetCrossPoint, an empty camera reference does not fall back to the main camera here,
    // though that camera would hit the near box.
    EXPECT_EQ(
        input::RaycastHits::GetColliderHitedRaycast(platform::Ref<platform::Camera>{}, centre, all),
        nullptr);
    (void)far;
}

}  // namespace
