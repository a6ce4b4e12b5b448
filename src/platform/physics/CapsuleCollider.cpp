/*
 * Turns a radius, an end-to-end height and an axis number into the matching Bullet capsule.
 * Validate reports bad values, while CreateShape replaces them with usable ones.
 */
#include "platform/physics/CapsuleCollider.h"

#include <btBulletCollisionCommon.h>

#include "platform/core/Fields.h"
#include "platform/scene/Registry.h"
#include "platform/scene/Validation.h"

namespace platform {

std::unique_ptr<btCollisionShape> CapsuleCollider::CreateShape(const Vector3& scale) const {
    // An unknown direction falls back to y, which also keeps scale[axis] in range.
    const int axis = direction >= 0 && direction <= 2 ? direction : 1;
    // The larger scale across the capsule sets the radius: along y at scale (2, 1, 3), radius 0.5
    // becomes 1.5.
    const float across = axis == 0   ? std::max(scale.y, scale.z)
                         : axis == 1 ? std::max(scale.x, scale.z)
                                     : std::max(scale.x, scale.y);
    const float r = std::max(1e-4f, radius * across);
    // Bullet's height is the straight part between the caps.
    const float straight = std::max(0.0f, height * scale[axis] - 2 * r);
    // At scale 1, height 2 with radius 0.5 leaves a straight part of 1.
    if (axis == 0) return std::make_unique<btCapsuleShapeX>(r, straight);
    if (axis == 2) return std::make_unique<btCapsuleShapeZ>(r, straight);
    return std::make_unique<btCapsuleShape>(r, straight);
}

void CapsuleCollider::Describe(Fields& f) {
    Collider::Describe(f);
    f("center", center)("radius", radius)("height", height)("direction", direction);
}

void CapsuleCollider::Validate(ValidationReport& report) {
    if (direction < 0 || direction > 2)
        report.Problem("direction", "must be 0 (x), 1 (y) or 2 (z)");
    if (radius <= 0) report.Problem("radius", "must be greater than 0");
}

GLOOP_REGISTER(CapsuleCollider, "CapsuleCollider");

}  // namespace platform
