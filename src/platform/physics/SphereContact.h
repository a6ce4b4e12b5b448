#pragma once
// Closed-form tests of a small sphere (a rope particle, a probe) against the
// convex shapes walls are made of. Each answers the push that takes the
// sphere out of the shape, along the shape's surface normal and as long as
// the depth, as Bullet's pair test would (a box rounded off by its margin
// included); false when the sphere only touches or is apart.

#include "platform/core/Math.h"

namespace platform {

// A box of `core` half extents rounded off by `rounding` (Bullet's margin),
// posed at `center` with the columns of `axes` as its local x, y and z.
bool SphereIntoBox(const Vector3& sphere, float radius, const Vector3& center,
                   const glm::mat3& axes, const Vector3& core, float rounding, Vector3& push);
// A capsule round the segment `a`..`b`.
bool SphereIntoCapsule(const Vector3& sphere, float radius, const Vector3& a, const Vector3& b,
                       float capsuleRadius, Vector3& push);
bool SphereIntoSphere(const Vector3& sphere, float radius, const Vector3& center, float otherRadius,
                      Vector3& push);

}  // namespace platform
