#include "platform/physics/SphereContact.h"

#include <cmath>

namespace platform {

bool SphereIntoBox(const Vector3& sphere, float radius, const Vector3& center,
                   const glm::mat3& axes, const Vector3& core, float rounding, Vector3& push) {
    const float reach = radius + rounding;
    const Vector3 rel = sphere - center;
    const Vector3 local(glm::dot(rel, axes[0]), glm::dot(rel, axes[1]), glm::dot(rel, axes[2]));
    const Vector3 nearest = glm::clamp(local, -core, core);
    const Vector3 out = local - nearest;
    const float d2 = glm::dot(out, out);
    if (d2 > 0) {
        // Outside the core: the rounded surface is `rounding` past it.
        if (d2 >= reach * reach) return false;
        const float d = std::sqrt(d2);
        push = (axes * out) * ((reach - d) / d);
        return true;
    }
    // The centre is inside the core: out through the nearest face.
    int axis = 0;
    float least = core.x - std::abs(local.x);
    for (int i = 1; i < 3; ++i) {
        const float gap = core[i] - std::abs(local[i]);
        if (gap < least) {
            least = gap;
            axis = i;
        }
    }
    push = axes[axis] * ((local[axis] < 0 ? -1.0f : 1.0f) * (least + reach));
    return true;
}

bool SphereIntoCapsule(const Vector3& sphere, float radius, const Vector3& a, const Vector3& b,
                       float capsuleRadius, Vector3& push) {
    const Vector3 ab = b - a;
    const float len2 = glm::dot(ab, ab);
    const float t = len2 > 0 ? glm::clamp(glm::dot(sphere - a, ab) / len2, 0.0f, 1.0f) : 0.0f;
    const Vector3 nearest = a + ab * t;
    const Vector3 out = sphere - nearest;
    const float reach = radius + capsuleRadius;
    const float d2 = glm::dot(out, out);
    if (d2 >= reach * reach) return false;
    if (d2 > 1e-12f) {
        const float d = std::sqrt(d2);
        push = out * ((reach - d) / d);
        return true;
    }
    // On the axis itself (to rounding): any way across it is as short;
    // take one that is the same every time.
    Vector3 across = glm::cross(ab, Vector3(0, 0, 1));
    if (glm::dot(across, across) == 0) across = glm::cross(ab, Vector3(1, 0, 0));
    if (glm::dot(across, across) == 0) across = Vector3(1, 0, 0);
    push = glm::normalize(across) * reach;
    return true;
}

bool SphereIntoSphere(const Vector3& sphere, float radius, const Vector3& center, float otherRadius,
                      Vector3& push) {
    const Vector3 out = sphere - center;
    const float reach = radius + otherRadius;
    const float d2 = glm::dot(out, out);
    if (d2 >= reach * reach) return false;
    const float d = std::sqrt(d2);
    // Bullet's choice for two centres at one point.
    push = d > 1e-6f ? out * ((reach - d) / d) : Vector3(reach, 0, 0);
    return true;
}

}  // namespace platform
