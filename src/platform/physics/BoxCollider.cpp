/*
 * Builds a Bullet box from the collider's size and the caller's scale, and hands its fields to
 * Describe.
 */
#include "platform/physics/BoxCollider.h"

#include <btBulletCollisionCommon.h>

#include "platform/core/Fields.h"
#include "platform/physics/PhysicsBody.h"
#include "platform/scene/Registry.h"

namespace platform {

std::unique_ptr<btCollisionShape> BoxCollider::CreateShape(const Vector3& scale) const {
    // Bullet takes half extents: size 2 at scale -3 gives 3, and a zero size becomes 1e-4 instead
    // of 0.
    const Vector3 half = glm::max(glm::abs(size * scale) * 0.5f, Vector3(1e-4f));
    auto box = std::make_unique<btBoxShape>(ToBt(half));
    // Bullet's default margin would round thin walls off.
    box->setMargin(std::min(0.04f, 0.5f * std::min({half.x, half.y, half.z})));
    return box;
}

void BoxCollider::Describe(Fields& f) {
    Collider::Describe(f);
    f("center", center)("size", size);
}

GLOOP_REGISTER(BoxCollider, "BoxCollider");

}  // namespace platform
