#pragma once
// What the ropes ask of the rigid-body world, in one place.

#include <functional>

#include "platform/core/LayerMask.h"
#include "platform/core/Math.h"
#include "platform/physics/Physics.h"

namespace platform {
class Rigidbody;
class Transform;
}  // namespace platform

namespace platform::rope::detail {

// The rigid body on the transform or its ancestors, or null.
Rigidbody* BodyOf(Transform* t);
// The body's position as simulated now, and its inverse mass (0 when
// kinematic or absent).
bool ReadBody(Rigidbody* rb, Vector3& worldPosition, float& invMass);
// Moves the body by the rope's correction and adds the matching velocity,
// no faster than maxSpeed.
void MoveBody(Rigidbody* rb, const Vector3& worldDelta, float dt, float maxSpeed);
// How far particle spheres must move to leave every solid collider on the
// mask they overlap (false when one overlaps none): made once a substep for
// particles that all lie in one box, so that the broadphase is asked once.
using ParticleDepenetration = SphereDepenetrationBatch;
// Calls `fn(dt)` once per physics substep; answers a token for Unsubscribe.
int SubscribeSubsteps(std::function<void(float)> fn);
void UnsubscribeSubsteps(int token);

}  // namespace platform::rope::detail
