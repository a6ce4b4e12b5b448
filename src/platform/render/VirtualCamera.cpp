/*
 * Keeps a shared list of enabled cameras, which OnEnable and OnDisable maintain, and picks the
 * winner from it on request; the desired pose is worked out from the current transforms at each
 * call, so nothing here caches a pose or moves a camera.
 */
#include "platform/render/VirtualCamera.h"

#include <algorithm>
#include <vector>

#include "platform/core/Fields.h"
#include "platform/core/StaticState.h"
#include "platform/scene/Registry.h"

namespace platform {

namespace {
// Enabled virtual cameras in the order they were enabled.
std::vector<VirtualCamera*> g_enabled;
void ResetVirtualCameras() {
    g_enabled.clear();
}
StaticReset s_reset{&ResetVirtualCameras};
}  // namespace

VirtualCamera* VirtualCamera::Live() {
    VirtualCamera* live = nullptr;
    // With priorities 5, 5 and 3 in enabling order, the >= lets the second 5 replace the first.
    for (VirtualCamera* v : g_enabled)
        if (!live || v->priority >= live->priority) live = v;
    return live;
}

void VirtualCamera::OnEnable() {
    g_enabled.push_back(this);
}

void VirtualCamera::OnDisable() {
    std::erase(g_enabled, this);
}

Vector3 VirtualCamera::DesiredPosition() const {
    if (const Transform* f = follow.get()) return f->position() + followOffset;
    return transform().position();
}

Quaternion VirtualCamera::DesiredRotation() const {
    if (const Transform* target = lookAt.get()) {
        const Vector3 to = target->position() - DesiredPosition();
        // A target at the camera's own position gives no direction to normalize, so the object's
        // rotation is used instead.
        if (glm::length(to) > 1e-5f) return glm::quatLookAtLH(glm::normalize(to), Vector3(0, 1, 0));
    }
    return transform().rotation();
}

void VirtualCamera::Describe(Fields& f) {
    f("follow", follow)("lookAt", lookAt)("followOffset", followOffset)("priority", priority)(
        "damping", damping);
}

GLOOP_REGISTER(VirtualCamera, "VirtualCamera");

}  // namespace platform
