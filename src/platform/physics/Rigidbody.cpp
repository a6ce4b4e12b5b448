/*
 * Lets game code read and drive one Bullet body through a scene component. Enabling registers it
 * with the current PhysicsWorld, which owns the body and builds it lazily, so accessors first call
 * Built() and then test body_. While no body exists, velocities wait in the pending fields and
 * poses are read from the transform. Kinematic bodies are moved by a target that the next step
 * consumes, others by direct writes. The written, previous and current poses are shared with the
 * world, which uses them to spot outside transform moves and to interpolate drawing.
 */
#include "platform/physics/Rigidbody.h"

#include "platform/core/Fields.h"
#include "platform/physics/PhysicsBody.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/scene/Registry.h"
#include "platform/scene/Validation.h"

namespace platform {

// Brings a missing or outdated body up to date before it is used. The result can still be null:
// SyncStructure returns at once during a step, and an unregistered component has nothing to build.
// Callers therefore check body_ afterwards.
PhysicsBody* Rigidbody::Built() const {
    if (registered_ && (!body_ || dirty_))
        if (PhysicsWorld* w = PhysicsWorld::Current()) w->SyncStructure();
    return body_;
}

void Rigidbody::OnEnable() {
    if (PhysicsWorld* w = PhysicsWorld::Current()) w->Register(*this);
}

// Unregistering copies the body's velocities into the pending fields before destroying it, so
// velocity() still answers while disabled.
void Rigidbody::OnDisable() {
    if (PhysicsWorld* w = PhysicsWorld::Current()) w->Unregister(*this);
}

void Rigidbody::SetIsKinematic(bool value) {
    if (isKinematic_ == value) return;
    isKinematic_ = value;
    // Without a body the stored flag is enough; there is nothing in Bullet to switch yet.
    if (PhysicsWorld* w = PhysicsWorld::Current(); w && body_) w->ApplyMotionType(*this);
}

void Rigidbody::SetUseGravity(bool value) {
    if (useGravity_ == value) return;
    useGravity_ = value;
    if (PhysicsWorld* w = PhysicsWorld::Current(); w && body_) w->ApplyGravity(*this);
}

Vector3 Rigidbody::velocity() const {
    Built();
    return body_ ? FromBt(body_->object->getLinearVelocity()) : pendingVelocity_;
}

void Rigidbody::SetVelocity(const Vector3& v) {
    Built();
    // Kept even when a body exists, and for kinematic bodies too, whose Bullet velocity is left
    // alone here.
    pendingVelocity_ = v;
    if (!body_ || isKinematic_) return;
    body_->object->setLinearVelocity(ToBt(v) * body_->object->getLinearFactor());
    // A zero velocity does not wake the body, so clearing the velocity of a sleeper lets it sleep
    // on.
    if (v != Vector3(0)) body_->object->activate(true);
}

Vector3 Rigidbody::angularVelocity() const {
    Built();
    return body_ ? FromBt(body_->object->getAngularVelocity()) : pendingAngularVelocity_;
}

void Rigidbody::SetAngularVelocity(const Vector3& w) {
    Built();
    pendingAngularVelocity_ = w;
    if (!body_ || isKinematic_) return;
    body_->object->setAngularVelocity(ToBt(w) * body_->object->getAngularFactor());
    if (w != Vector3(0)) body_->object->activate(true);
}

namespace {
// How deep a correction may leave a body in a wall, in metres.
constexpr float kAllowedSink = 0.005f;
}  // namespace

void Rigidbody::ApplyCorrection(const Vector3& delta, const Vector3& velocityChange) {
    Built();
    if (!body_ || isKinematic_) return;
    btRigidBody& b = *body_->object;
    // Frozen axes stay frozen: Bullet's linear factor only guards forces.
    const btVector3 factor = b.getLinearFactor();
    btTransform t = b.getWorldTransform();
    t.setOrigin(t.getOrigin() + ToBt(delta) * factor);
    // Both the world and the interpolation transform: Bullet writes the
    // motion state from the latter after the step.
    b.setCenterOfMassTransform(t);
    // The factor masks the whole sum, so speed already present along a frozen axis is removed too.
    btVector3 v = (b.getLinearVelocity() + ToBt(velocityChange)) * factor;
    // A correction never leaves the body in a wall: Bullet would take a few
    // steps to push it out, and it would be drawn inside meanwhile. What
    // drives it in (its velocity into the wall) goes with it.
    btVector3 push;
    if (PhysicsWorld* w = PhysicsWorld::Current(); w && PushOutOfStill(*w, *body_, push) &&
                                                   push.length() > kAllowedSink) {
        // Bullet's resting contacts sink a little: that much is left to
        // them, or a body at rest would lose touch with its wall.
        push *= (push.length() - kAllowedSink) / push.length();
        // With a push of 0.02 the scale is (0.02 - 0.005) / 0.02 = 0.75, so the body moves 0.015
        // and stays 0.005 deep.
        t.setOrigin(t.getOrigin() + push * factor);
        b.setCenterOfMassTransform(t);
        const btVector3 n = push.normalized();
        const btScalar in = v.dot(n);
        // Only the part heading against the push is removed, and sliding survives: v = (-3, 0, 2)
        // with n = (1, 0, 0) gives in = -3 and leaves (0, 0, 2).
        if (in < 0) v -= n * in;
    }
    b.setLinearVelocity(v);
    b.activate(true);
}

Vector3 Rigidbody::position() const {
    Built();
    return body_ ? FromBt(body_->object->getWorldTransform().getOrigin()) : transform().position();
}

Quaternion Rigidbody::rotation() const {
    Built();
    return body_ ? FromBt(body_->object->getWorldTransform().getRotation())
                 : transform().rotation();
}

// Teleports transform and body together and leaves the velocity as it was.
void Rigidbody::SetPosition(const Vector3& p) {
    Built();
    transform().SetPosition(p);
    if (!body_) return;
    btRigidBody& o = *body_->object;
    btTransform pose = o.getWorldTransform();
    pose.setOrigin(ToBt(p));
    o.setWorldTransform(pose);
    // The interpolation pose and motion state must agree with the new pose, or Bullet could carry
    // the old one into the next step.
    o.setInterpolationWorldTransform(pose);
    body_->motion->setWorldTransform(pose);
    // Refreshes the broadphase box now, so a query made before the next step finds the body at its
    // new place.
    if (body_->inWorld) PhysicsWorld::Current()->bullet().updateSingleAabb(&o);
    if (!isKinematic_) o.activate(true);
    // Read back from the transform, since a parent's inverse may round; SyncTransforms would
    // otherwise take the difference for an outside move. Equal previous and current positions stop
    // drawing from sweeping across the jump.
    writtenPosition_ = previousPosition_ = currentPosition_ = transform().position();
    // Drops a waiting kinematic target, its rotation half included, which would otherwise undo the
    // teleport.
    hasMoveTarget_ = false;
}

void Rigidbody::SetRotation(const Quaternion& q) {
    Built();
    transform().SetRotation(q);
    if (!body_) return;
    btRigidBody& o = *body_->object;
    btTransform pose = o.getWorldTransform();
    pose.setRotation(ToBt(q));
    o.setWorldTransform(pose);
    o.setInterpolationWorldTransform(pose);
    body_->motion->setWorldTransform(pose);
    if (body_->inWorld) PhysicsWorld::Current()->bullet().updateSingleAabb(&o);
    if (!isKinematic_) o.activate(true);
    writtenRotation_ = previousRotation_ = currentRotation_ = transform().rotation();
    hasMoveTarget_ = false;
}

void Rigidbody::MovePosition(const Vector3& p) {
    if (!isKinematic_) return SetPosition(p);
    // One flag covers both halves of the target, so the first move fills the other half with the
    // present pose. A later MoveRotation before the step then keeps this position.
    if (!hasMoveTarget_) moveRotation_ = rotation();
    movePosition_ = p;
    hasMoveTarget_ = true;
}

void Rigidbody::MoveRotation(const Quaternion& q) {
    if (!isKinematic_) return SetRotation(q);
    if (!hasMoveTarget_) movePosition_ = position();
    moveRotation_ = q;
    hasMoveTarget_ = true;
}

void Rigidbody::AddForce(const Vector3& force, ForceMode mode) {
    Built();
    if (isKinematic_) return;
    if (!body_) {
        // Only the instant kinds can wait for the body.
        if (mode == ForceMode::VelocityChange) pendingVelocity_ += force;
        // An impulse of 6 on mass 2 adds 3 to the waiting velocity; the mass test avoids dividing
        // by zero.
        if (mode == ForceMode::Impulse && mass > 0) pendingVelocity_ += force / mass;
        return;
    }
    btRigidBody& o = *body_->object;
    // A sleeping body ignores impulses.
    o.activate(true);
    switch (mode) {
        case ForceMode::Force:
            o.applyCentralForce(ToBt(force));
            break;
        case ForceMode::Acceleration:
            // Dividing by the inverse mass multiplies by mass: acceleration 3 at inverse mass 0.5
            // applies a force of 6.
            o.applyCentralForce(ToBt(force) / o.getInvMass());
            break;
        case ForceMode::Impulse:
            o.applyCentralImpulse(ToBt(force));
            break;
        case ForceMode::VelocityChange:
            // Setting a velocity bypasses the linear factor, so frozen axes are masked by hand.
            o.setLinearVelocity(o.getLinearVelocity() + ToBt(force) * o.getLinearFactor());
            break;
    }
}

void Rigidbody::AddTorque(const Vector3& torque, ForceMode mode) {
    Built();
    // Unlike AddForce, nothing is saved for a body not yet built: the torque is dropped.
    if (isKinematic_ || !body_) return;
    btRigidBody& o = *body_->object;
    o.activate(true);
    const btVector3 t = ToBt(torque);
    switch (mode) {
        case ForceMode::Force:
            o.applyTorque(t);
            break;
        case ForceMode::Impulse:
            o.applyTorqueImpulse(t);
            break;
        case ForceMode::VelocityChange:
            o.setAngularVelocity(o.getAngularVelocity() + t * o.getAngularFactor());
            break;
        case ForceMode::Acceleration: {
            const btMatrix3x3& inv = o.getInvInertiaTensorWorld();
            // Inverting the inverse tensor gives the world inertia, which turns angular
            // acceleration into torque. A singular tensor has no inverse, so no torque is applied
            // then.
            if (inv.determinant() != 0) o.applyTorque(inv.inverse() * t);
            break;
        }
    }
}

void Rigidbody::WakeUp() {
    Built();
    if (body_) body_->object->activate(true);
}

void Rigidbody::Sleep() {
    Built();
    if (!body_ || isKinematic_ || body_->trigger) return;
    // Velocities are cleared first so the body does not resume its old motion when woken.
    body_->object->setLinearVelocity(btVector3(0, 0, 0));
    body_->object->setAngularVelocity(btVector3(0, 0, 0));
    body_->object->setActivationState(ISLAND_SLEEPING);
}

bool Rigidbody::IsSleeping() const {
    Built();
    return body_ && body_->object->getActivationState() == ISLAND_SLEEPING;
}

// Skips Built(), as it blends poses recorded by the last step or teleport. From x = 1 to x = 2,
// alpha 0.25 gives 1.25; clamping prevents extrapolation past either pose.
Vector3 Rigidbody::InterpolatedPosition(float alpha) const {
    if (!body_) return transform().position();
    if (interpolation == RigidbodyInterpolation::None) return currentPosition_;
    return glm::mix(previousPosition_, currentPosition_, glm::clamp(alpha, 0.0f, 1.0f));
}

Quaternion Rigidbody::InterpolatedRotation(float alpha) const {
    if (!body_) return transform().rotation();
    if (interpolation == RigidbodyInterpolation::None) return currentRotation_;
    return glm::slerp(previousRotation_, currentRotation_, glm::clamp(alpha, 0.0f, 1.0f));
}

Vector3 Rigidbody::InterpolatedPosition() const {
    const PhysicsWorld* w = PhysicsWorld::Current();
    // With no world, alpha 1 selects the current pose.
    return InterpolatedPosition(w ? w->interpolationAlpha : 1.0f);
}

Quaternion Rigidbody::InterpolatedRotation() const {
    const PhysicsWorld* w = PhysicsWorld::Current();
    return InterpolatedRotation(w ? w->interpolationAlpha : 1.0f);
}

void Rigidbody::Describe(Fields& f) {
    f("mass", mass)("drag", drag)("angularDrag", angularDrag)("useGravity", useGravity_)(
        "isKinematic", isKinematic_)("interpolation", interpolation)("constraints", constraints);
}

// Only reports and leaves the values unchanged. Zero drag passes, zero mass does not.
void Rigidbody::Validate(ValidationReport& report) {
    if (mass <= 0) report.Problem("mass", "must be greater than 0");
    if (drag < 0) report.Problem("drag", "must not be negative");
    if (angularDrag < 0) report.Problem("angularDrag", "must not be negative");
}

GLOOP_REGISTER(Rigidbody, "Rigidbody");

}  // namespace platform
