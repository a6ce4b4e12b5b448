#pragma once
// What the ropes ask of the rigid-body world, in one place.

#include <functional>

#include "platform/core/LayerMask.h"
#include "platform/core/Math.h"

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
// How far a particle sphere must move to leave every solid collider on the
// mask it overlaps; false when it overlaps none.
bool Depenetrate(const Vector3& worldPosition, float radius, LayerMask mask, Vector3& push);
// Calls `fn(dt)` once per physics substep; answers a token for Unsubscribe.
int SubscribeSubsteps(std::function<void(float)> fn);
void UnsubscribeSubsteps(int token);

}  // namespace platform::rope::detail
