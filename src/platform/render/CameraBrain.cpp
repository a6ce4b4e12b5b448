/*
 * Moves the object's transform towards the live virtual camera's desired pose each late update,
 * snapping to it when the remainder is tiny. Cut skips the easing. Both record whether the pose
 * has been reached.
 */
#include "platform/render/CameraBrain.h"

#include <cmath>

#include "platform/core/Fields.h"
#include "platform/core/Time.h"
#include "platform/render/VirtualCamera.h"
#include "platform/scene/Registry.h"

namespace platform {

namespace {
// Closer than these the camera lands on the view: screen points stay
// exactly where the view puts them.
constexpr float kLandDistance = 0.001f;
// The dot of two unit quaternions is the cosine of half the angle between them.
constexpr float kLandDot = 0.9999999f;  // about 0.05 degrees
}  // namespace

void CameraBrain::LateUpdate() {
    const VirtualCamera* live = VirtualCamera::Live();
    if (!live) {
        settled_ = true;
        return;
    }
    const Vector3 toPosition = live->DesiredPosition();
    const Quaternion toRotation = live->DesiredRotation();
    Transform& t = transform();
    const float dt = Time::unscaledDeltaTime;
    // Exponential easing depends on elapsed time rather than frame count: two half-length frames
    // cover as much as one whole frame towards a still view. No damping gives 1, an immediate
    // jump.
    const float k = live->damping <= 0 ? 1 : 1 - std::exp(-dt / live->damping);
    Vector3 p = t.position() + (toPosition - t.position()) * k;
    Quaternion r = glm::slerp(t.rotation(), toRotation, k);
    // The absolute value matters because q and -q are the same rotation.
    const bool close = glm::length(toPosition - p) <= kLandDistance &&
                       std::abs(glm::dot(r, toRotation)) >= kLandDot;
    if (close) {
        p = toPosition;
        r = toRotation;
    }
    t.SetPosition(p);
    t.SetRotation(glm::normalize(r));
    settled_ = close;
}

void CameraBrain::Cut() {
    const VirtualCamera* live = VirtualCamera::Live();
    settled_ = true;
    if (!live) return;
    transform().SetPosition(live->DesiredPosition());
    transform().SetRotation(live->DesiredRotation());
}

void CameraBrain::Describe(Fields&) {}

GLOOP_REGISTER(CameraBrain, "CameraBrain");

}  // namespace platform
