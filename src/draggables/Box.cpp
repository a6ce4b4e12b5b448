/*
 * Adds waking and breaking to the carriable object. A contact first wakes a hanging box and then
 * goes on to the base's pick-up check. Breaking runs the base's release and then undoes the parts
 * of it that a broken box must not keep.
 */
#include "draggables/Box.h"

#include "game/GameFeedback.h"
#include "platform/core/Fields.h"
#include "platform/core/SceneObject.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/Registry.h"

void Box::Start() {
    DraggableObject::Start();
    // A box that starts dynamic counts as woken, so later contacts skip the waking step.
    _activated = _rigidBody && !_rigidBody->isKinematic();
}

void Box::Triggered(platform::Collider* other) {
    platform::Rigidbody* rb = _rigidBody.get();
    if (!_activated && other && !_obstacleLayer.Contains(other->gameObject()->layer) && rb &&
        rb->isKinematic()) {
        rb->SetIsKinematic(false);
        _activated = true;
    }
    // Comes after waking, because a pick-up makes the body kinematic again. The other way round, a
    // contact that does both would leave a carried box dynamic.
    DraggableObject::Triggered(other);
}

void Box::Destruct() {
    if (destructed_) return;
    if (platform::SceneObject* whole = _wholeVersion.get()) whole->SetActive(false);
    if (platform::SceneObject* broken = _destructedVersion.get()) broken->SetActive(true);
    // Set before the listeners run, so a Destruct call from one of them returns at once.
    destructed_ = true;
    Detach();
    // Has to follow Detach, which makes the body dynamic; otherwise the broken box would fall.
    if (platform::Rigidbody* rb = _rigidBody.get()) rb->SetIsKinematic(true);
    if (platform::Collider* c = _collider.get()) c->SetEnabled(false);
    if (platform::Collider* c = _trigger.get()) c->SetEnabled(false);
    // Drops the release's pending ReturnCollision: a broken box gives the
    // ball nothing back.
    CancelInvoke();
    GameFeedback::Raise(FeedbackKind::BoxBroken, transform().position());
    onDestructed_.Invoke();
}

void Box::Describe(platform::Fields& f) {
    DraggableObject::Describe(f);
    f("_obstacleLayer", _obstacleLayer)("_trigger", _trigger)(
        "_destructedVersion", _destructedVersion)("_wholeVersion", _wholeVersion)("_destructType",
                                                                                  _destructType);
}

GLOOP_REGISTER(Box, "Box");
