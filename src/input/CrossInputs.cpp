/*
 * Finds where the pointer's ray meets one shared plane that faces a world axis. Enable builds the
 * plane from the authored offset and axis, and GetCrossPoint solves the ray against it, so a
 * change to either field shows only after the next Enable. The plane is static: callers need no
 * instance, and the last one enabled sets it for all.
 */
#include "input/CrossInputs.h"

#include <cmath>

#include "platform/core/Fields.h"
#include "platform/core/StaticState.h"
#include "platform/input/Pointer.h"
#include "platform/render/Camera.h"

namespace input {

using platform::Vector3;

void CrossInputs::Enable() {
    Vector3 normal;
    Vector3 point;
    if (_normalAxis == NormalAxis::Horizontal) {
        normal = {0, 1, 0};
        point = {0, _offset, 0};
    } else {
        normal = {0, 0, 1};
        point = {0, 0, -_offset};
    }
    // Puts the point into the plane equation. An _offset of 2 gives distance -2 when Horizontal (y
    // = 2) and 2 when Vertical (z = -2).
    _plane = {normal, -glm::dot(normal, point)};
    s_isInited = true;
}

void CrossInputs::Disable() {
    s_isInited = false;
}

CrossPoint CrossInputs::GetCrossPoint(const platform::Ref<platform::Camera>& camera) {
    if (!s_isInited) return {};
    const platform::Camera* cam = camera ? camera.get() : platform::Camera::main();
    if (!cam) return {};
    const platform::Ray ray = cam->ScreenPointToRay(platform::Pointer::position3());
    const float along = glm::dot(ray.direction, _plane.normal);
    if (std::abs(along) < 1e-6f) return {};  // parallel
    // From y = 10 straight down to the plane y = 2: -(10 - 2) / -1 = 8 units along the ray.
    const float enter = -(glm::dot(ray.origin, _plane.normal) + _plane.distance) / along;
    if (enter <= 0) return {};  // behind the camera
    return {true, ray.GetPoint(enter)};
}

std::array<Vector3, 4> CrossInputs::OutlineCorners() const {
    constexpr float h = 20;
    // Drawn from the authored fields, not the shared plane, so it is right before Enable too.
    if (_normalAxis == NormalAxis::Horizontal)
        return {Vector3(-h, _offset, -h), Vector3(h, _offset, -h), Vector3(h, _offset, h),
                Vector3(-h, _offset, h)};
    return {Vector3(-h, -h, -_offset), Vector3(h, -h, -_offset), Vector3(h, h, -_offset),
            Vector3(-h, h, -_offset)};
}

void CrossInputs::Describe(platform::Fields& f) {
    f("_offset", _offset)("_normalAxis", _normalAxis);
    // A read can leave a number outside the enum; it is reported and replaced by Vertical, the
    // branch Enable would have taken for it.
    if (f.mode() == platform::Fields::Mode::Read && _normalAxis != NormalAxis::Vertical &&
        _normalAxis != NormalAxis::Horizontal) {
        f.ProblemAt("_normalAxis", "expected 0 (Vertical) or 1 (Horizontal)");
        _normalAxis = NormalAxis::Vertical;
    }
}

void CrossInputs::Reset() {
    _plane = {};
    s_isInited = false;
    s_crossPoint = Vector3(0);
}

static platform::StaticReset s_reset{&CrossInputs::Reset};

}  // namespace input
