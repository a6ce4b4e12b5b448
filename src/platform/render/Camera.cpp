#include "platform/render/Camera.h"

#include <algorithm>
#include <vector>

#include "platform/core/Fields.h"
#include "platform/core/Screen.h"
#include "platform/core/StaticState.h"
#include "platform/scene/Registry.h"

namespace platform {

namespace {
// Enabled main cameras in the order they were enabled.
std::vector<Camera*> g_mains;
void ResetCameras() { g_mains.clear(); }
StaticReset s_reset{&ResetCameras};
}  // namespace

Camera* Camera::main() { return g_mains.empty() ? nullptr : g_mains.front(); }

void Camera::OnEnable() {
    if (isMain || CompareTag("MainCamera")) g_mains.push_back(this);
}

void Camera::OnDisable() { std::erase(g_mains, this); }

int Camera::pixelWidth() const { return std::max(1, Screen::width); }
int Camera::pixelHeight() const { return std::max(1, Screen::height); }
float Camera::aspect() const { return static_cast<float>(pixelWidth()) / static_cast<float>(pixelHeight()); }

// Camera space is left-handed like the transforms' axes: +x is the screen's
// right, +y its up, +z the view direction. A camera looking along world +z
// shows world +x to the right.
Matrix4 Camera::worldToCameraMatrix() const {
    const Vector3 eye = transform().position();
    return glm::lookAtLH(eye, eye + transform().forward(), transform().up());
}

Matrix4 Camera::projectionMatrix() const {
    return glm::perspectiveLH_NO(glm::radians(fieldOfView), aspect(), nearClipPlane, farClipPlane);
}

Ray Camera::ScreenPointToRay(const Vector3& screen) const {
    const float x = 2 * screen.x / pixelWidth() - 1;
    const float y = 2 * screen.y / pixelHeight() - 1;
    const float tanHalf = std::tan(glm::radians(fieldOfView) * 0.5f);
    const Vector3 dirView(x * tanHalf * aspect(), y * tanHalf, 1);
    const Matrix4 toWorld = glm::inverse(worldToCameraMatrix());
    Ray r;
    r.origin = transform().position();
    r.direction = glm::normalize(Vector3(toWorld * Vector4(dirView, 0)));
    return r;
}

Vector3 Camera::ScreenToWorldPoint(const Vector3& screen) const {
    const Ray r = ScreenPointToRay(screen);
    // z is the distance along the camera's forward axis, not along the ray.
    const float along = glm::dot(r.direction, transform().forward());
    return r.origin + r.direction * (along > 0 ? screen.z / along : 0.0f);
}

Vector3 Camera::WorldToScreenPoint(const Vector3& world) const {
    const Vector4 view = worldToCameraMatrix() * Vector4(world, 1);
    const Vector4 clip = projectionMatrix() * view;
    const float w = clip.w != 0 ? clip.w : 1e-6f;
    const Vector3 ndc = Vector3(clip) / w;
    return {(ndc.x + 1) * 0.5f * pixelWidth(), (ndc.y + 1) * 0.5f * pixelHeight(), view.z};
}

void Camera::Describe(Fields& f) {
    f("fieldOfView", fieldOfView)("nearClipPlane", nearClipPlane)("farClipPlane", farClipPlane)(
        "backgroundColor", backgroundColor)("isMain", isMain);
}

GLOOP_REGISTER(Camera, "Camera");

}  // namespace platform
