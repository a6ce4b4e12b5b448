/*
 * Builds the Bullet sphere for a collider and describes its centre and radius.
 */
#include "platform/physics/SphereCollider.h"

#include <btBulletCollisionCommon.h>

#include "platform/core/Fields.h"
#include "platform/scene/Registry.h"

namespace platform {

std::unique_ptr<btCollisionShape> SphereCollider::CreateShape(const Vector3& scale) const {
    // A Bullet sphere stays round, so the largest axis sets its size: radius 0.5 at scale (1, 2,
    // 3) gives 1.5.
    const float s = std::max({scale.x, scale.y, scale.z});
    return std::make_unique<btSphereShape>(std::max(1e-4f, radius * s));
}

void SphereCollider::Describe(Fields& f) {
    Collider::Describe(f);
    f("center", center)("radius", radius);
}

GLOOP_REGISTER(SphereCollider, "SphereCollider");

}  // namespace platform
