// Screen and world through the camera.

#include "platform/core/Screen.h"
#include "platform/render/Camera.h"
#include "support/TestSupport.h"

using namespace platform;

namespace {

// A 540 by 960 portrait screen with the camera 15 units back on the z axis and not turned, so the
// world origin lands on pixel (270, 480). The numbers the tests expect follow from these settings.
class CameraTest : public testing_support::RuntimeTest {
protected:
    void SetUp() override {
        StartRuntime();
        Screen::width = 540;
        Screen::height = 960;
        camera = runtime().world().Spawn("camera")->AddComponent<Camera>();
        camera->transform().SetPosition({0, 0, -15});
        camera->fieldOfView = 35;
    }
    Camera* camera = nullptr;
};

TEST_F(CameraTest, MainCameraAndOrientation) {
    EXPECT_EQ(Camera::main(), camera);
    // Looking along +z: world +x is on the right, +y up.
    const Vector3 right = camera->WorldToScreenPoint({1, 0, 0});
    const Vector3 up = camera->WorldToScreenPoint({0, 1, 0});
    EXPECT_GT(right.x, 270);
    EXPECT_NEAR(right.y, 480, 1e-3f);
    EXPECT_GT(up.y, 480);
    // A screen point's z is the distance in front of the camera, here 0 - (-15).
    EXPECT_NEAR(camera->WorldToScreenPoint({0, 0, 0}).z, 15, 1e-4f);
    camera->SetEnabled(false);
    EXPECT_EQ(Camera::main(), nullptr);
}

TEST_F(CameraTest, ScreenAndWorldRoundTrips) {
    // The third point lies at depth 20, so the way back has to use the z that came with the screen
    // point.
    for (Vector3 world : {Vector3(0, 0, 0), Vector3(2, -3, 0), Vector3(-1.5f, 4, 5)}) {
        const Vector3 screen = camera->WorldToScreenPoint(world);
        const Vector3 back = camera->ScreenToWorldPoint(screen);
        EXPECT_LT(glm::distance(back, world), 1e-3f) << world.x << "," << world.y << "," << world.z;
        const Ray ray = camera->ScreenPointToRay(screen);
        // Measured from the ray's own origin, so it holds wherever the ray starts, provided its
        // direction has unit length.
        const Vector3 onRay = ray.GetPoint(glm::distance(ray.origin, world));
        EXPECT_LT(glm::distance(onRay, world), 1e-3f);
    }
    // The screen centre looks straight ahead.
    const Ray centre = camera->ScreenPointToRay({270, 480, 0});
    EXPECT_LT(glm::distance(centre.direction, Vector3(0, 0, 1)), 1e-5f);
    // The top edge is half the field of view up.
    const Ray top = camera->ScreenPointToRay({270, 960, 0});
    // Screen y grows upward, and the field of view is the vertical angle: 35 / 2 = 17.5.
    EXPECT_NEAR(glm::degrees(std::atan2(top.direction.y, top.direction.z)), 17.5f, 1e-3f);
}

}  // namespace
