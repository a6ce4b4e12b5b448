#include "platform/rope/RopeBodies.h"

#include <map>

#include "platform/core/Transform.h"
#include "platform/core/SceneObject.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"

namespace platform::rope::detail {

Rigidbody* BodyOf(Transform* t) {
    for (; t; t = t->parent())
        if (Rigidbody* rb = t->gameObject()->GetComponent<Rigidbody>(); rb && rb->isActiveAndEnabled()) return rb;
    return nullptr;
}

bool ReadBody(Rigidbody* rb, Vector3& worldPosition, float& invMass) {
    if (!rb || !rb->isActiveAndEnabled()) return false;
    worldPosition = rb->position();
    invMass = rb->inverseMass();
    return true;
}

void MoveBody(Rigidbody* rb, const Vector3& worldDelta, float dt, float maxSpeed) {
    if (!rb || dt <= 0) return;
    // A big correction is spread over several substeps: moved at most this
    // far at once, a body never ends up deep inside a wall, where Bullet
    // could push it out on the wrong side.
    constexpr float kMaxShift = 0.04f;
    Vector3 delta = worldDelta;
    const float length = glm::length(delta);
    if (length > kMaxShift) delta *= kMaxShift / length;
    Vector3 dv = delta / dt;
    // A tethered end yanked across the level would otherwise fly off.
    const Vector3 v = rb->velocity() + dv;
    const float speed = glm::length(v);
    if (speed > maxSpeed) dv = v * (maxSpeed / speed) - rb->velocity();
    rb->ApplyCorrection(delta, dv);
}

namespace {
int g_nextToken = 1;
}

int SubscribeSubsteps(std::function<void(float)> fn) {
    PhysicsWorld* w = PhysicsWorld::Current();
    if (!w) return -1;
    const int token = g_nextToken++;
    w->onSubstep.Add(reinterpret_cast<const void*>(static_cast<intptr_t>(token)), std::move(fn));
    return token;
}

void UnsubscribeSubsteps(int token) {
    if (token < 0) return;
    if (PhysicsWorld* w = PhysicsWorld::Current())
        w->onSubstep.RemoveAll(reinterpret_cast<const void*>(static_cast<intptr_t>(token)));
}

}  // namespace platform::rope::detail
