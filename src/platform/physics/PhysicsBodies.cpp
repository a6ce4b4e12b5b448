// Building the Bullet bodies of colliders and rigid bodies, and applying a
// rigid body's settings to its body.

#include <algorithm>
#include <cmath>

#include "platform/core/SceneObject.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsBody.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"

namespace platform {

namespace {
// Bullet damps as v *= (1 - d)^dt; this matches v *= exp(-drag * dt).
float ToBulletDamping(float drag) {
    // Over one second Bullet's factor is 1 - d, so d = 1 - exp(-drag) makes it exp(-drag), and the
    // powers of dt then agree. Drag 2 gives d = 0.865, and a 0.02 s step keeps exp(-0.04) = 0.961
    // of the speed. Zero or negative drag means no damping.
    return drag <= 0 ? 0.0f : 1.0f - std::exp(-drag);
}

}  // namespace

// Does nothing for a body that is already in. Bullet copies group and mask into its broadphase
// entry here, so both must be set before the call; a later change takes effect only by removing
// and adding the body again.
void PhysicsWorld::AddToWorld(PhysicsBody& body) {
    if (body.inWorld) return;
    RenewIfEmpty();
    bt_->world.addRigidBody(body.object.get(), body.group, body.mask);
    bt_->used = true;
    body.inWorld = true;
}

void PhysicsWorld::RemoveFromWorld(PhysicsBody& body) {
    if (!body.inWorld) return;
    bt_->world.removeRigidBody(body.object.get());
    body.inWorld = false;
}

// Cuts every link to the body, then frees it, so the caller's pointer is dead afterwards. It also
// erases from bodies_, so it must not be called from a loop over that list.
void PhysicsWorld::DestroyBody(PhysicsBody* body) {
    RemoveFromWorld(*body);
    btCollisionObject* obj = body->object.get();
    // Other objects hold this one by raw address. Left in place, such an entry would outlive the
    // object, and a later object allocated at the same address would be ignored by mistake.
    for (auto& other : bodies_) {
        if (std::find(other->ignoring.begin(), other->ignoring.end(), obj) == other->ignoring.end())
            continue;
        other->object->setIgnoreCollisionCheck(obj, false);
        std::erase(other->ignoring, obj);
    }
    // The back pointers are cleared only where they still lead here; a collider that has been
    // given another body in the meantime keeps it.
    for (Collider* c : body->colliders)
        if (c && c->body_ == body) c->body_ = nullptr;
    if (body->rigidbody && body->rigidbody->body_ == body) body->rigidbody->body_ = nullptr;
    std::erase_if(bodies_, [&](const auto& p) { return p.get() == body; });
    ignoresDirty_ = true;
}

// Finds the neighbours through Bullet's manifolds, which go away with the body's pairs on removal,
// so this has to run while the body is still in the world. A manifold may hold no contact points,
// so a neighbour that is merely close can be woken too.
void PhysicsWorld::WakeTouching(PhysicsBody& body) {
    if (!body.inWorld) return;
    const btCollisionObject* obj = body.object.get();
    btDispatcher& d = bt_->dispatcher;
    for (int i = 0; i < d.getNumManifolds(); ++i) {
        btPersistentManifold* m = d.getManifoldByIndexInternal(i);
        const btCollisionObject* other = m->getBody0() == obj   ? m->getBody1()
                                         : m->getBody1() == obj ? m->getBody0()
                                                                : nullptr;
        if (other) const_cast<btCollisionObject*>(other)->activate(true);
    }
}

namespace {
struct ChildPose {
    Vector3 position;
    Quaternion rotation;
};

// Builds the children of `compound` from `colliders`, posed relative to
// `frame`, the pose of `owner`; records what each was built from.
void BuildCompound(PhysicsBody& body, const std::vector<Collider*>& colliders,
                   const btTransform& frame, const Transform& owner) {
    body.compound = std::make_unique<btCompoundShape>(true, int(colliders.size()));
    body.shapes.clear();
    body.colliders.clear();
    body.layerBits = 0;
    // Child poses are stored in the body's frame: with an unrotated frame at x = 5, a collider
    // centred at x = 7 becomes a child at x = 2.
    const btTransform toFrame = frame.inverse();
    for (Collider* c : colliders) {
        const Transform& t = c->transform();
        // A mirrored scale still has a positive size: (-2, 1, 1) builds the shape with (2, 1, 1).
        const Vector3 scale = glm::abs(t.lossyScale());
        std::unique_ptr<btCollisionShape> shape = c->CreateShape(scale);
        // A collider without a shape is left out of all three lists together, so a child's index
        // in the compound is also its index in shapes and colliders. ColliderAt and childIndex_
        // depend on that.
        if (!shape) continue;
        const btTransform world(ToBt(t.rotation()), ToBt(t.TransformPoint(c->shapeCenter())));
        body.compound->addChildShape(toFrame * world, shape.get());
        body.shapes.push_back(std::move(shape));
        body.colliders.push_back(c);
        body.layerBits |= 1u << (c->layer() & 31);
    }
    body.shape = body.compound.get();
    // With one collider on the owner's own transform and no centre offset, the child's pose in the
    // frame is the identity, so the bare shape stands exactly where the compound would put it.
    // ColliderAt ignores the child index when there is one collider, so hits still resolve.
    if (body.colliders.size() == 1 && &body.colliders[0]->transform() == &owner &&
        body.colliders[0]->shapeCenter() == Vector3(0))
        body.shape = body.shapes[0].get();
}
}  // namespace

void PhysicsWorld::RebuildStatic(Collider& c) {
    if (c.body_) DestroyBody(c.body_);
    auto body = std::make_unique<PhysicsBody>();
    body->kind = PhysicsBody::Kind::Static;
    const Transform& t = c.transform();
    const btTransform pose = ToBt(t.position(), t.rotation());
    BuildCompound(*body, {&c}, pose, t);
    // What the body was built from is recorded before the early return below, so it is current
    // even for a collider that yields no shape and is left without a body.
    c.builtKey_ = c.shapeKey();
    c.builtScale_ = t.lossyScale();
    c.builtLayer_ = c.layer();
    c.builtTrigger_ = c.isTrigger;
    // World pose here, since nothing carries a static collider; Rebuild records the local pose
    // instead, so that a moving rigid body does not count as a change of its colliders.
    c.builtPosition_ = t.position();
    c.builtRotation_ = t.rotation();
    c.parentSeen_ = t.parent();
    if (body->colliders.empty()) return;  // nothing to collide with
    body->trigger = c.isTrigger;
    body->group = int(1u << (c.layer() & 31));
    body->mask = int(CollisionMask(c.layer()));
    // Mass 0 makes the object static for Bullet. With no motion state, the pose has to come from
    // m_startWorldTransform.
    btRigidBody::btRigidBodyConstructionInfo info(0, nullptr, body->shape);
    info.m_startWorldTransform = pose;
    body->object = std::make_unique<btRigidBody>(info);
    // BodyOf reads this back. The address stays good when the unique_ptr moves into bodies_,
    // because the PhysicsBody itself does not move.
    body->object->setUserPointer(body.get());
    if (c.isTrigger)
        body->object->setCollisionFlags(body->object->getCollisionFlags() |
                                        btCollisionObject::CF_NO_CONTACT_RESPONSE);
    c.body_ = body.get();
    c.childIndex_ = 0;
    PhysicsBody& b = *body;
    bodies_.push_back(std::move(body));
    AddToWorld(b);
    // A trigger must see sleeping bodies enter and leave.
    if (c.isTrigger) b.object->forceActivationState(DISABLE_DEACTIVATION);
    ignoresDirty_ = true;
}

// Replaces the main body and the followers of a rigid body with new ones. Velocity is carried over
// from the old Bullet object, or from the pending values when there was none.
void PhysicsWorld::Rebuild(Rigidbody& rb) {
    rb.dirty_ = false;
    Vector3 v = rb.pendingVelocity_, w = rb.pendingAngularVelocity_;
    if (rb.body_) {
        v = FromBt(rb.body_->object->getLinearVelocity());
        w = FromBt(rb.body_->object->getAngularVelocity());
    }
    // Gathered first, because DestroyBody erases from bodies_ and would break a loop running over
    // it.
    std::vector<PhysicsBody*> old;
    for (auto& b : bodies_)
        if (b->rigidbody == &rb) old.push_back(b.get());
    for (PhysicsBody* b : old)
        DestroyBody(b);

    std::vector<Collider*> solids, triggers;
    for (Collider* c : colliders_) {
        if (c->attached_ != &rb) continue;
        (c->isTrigger ? triggers : solids).push_back(c);
        c->builtKey_ = c->shapeKey();
        c->builtScale_ = c->transform().lossyScale();
        c->builtLayer_ = c->layer();
        c->builtTrigger_ = c->isTrigger;
        c->parentSeen_ = c->transform().parent();
        // A child collider's place on its body: a change rebuilds the body.
        c->builtPosition_ = c->transform().localPosition();
        c->builtRotation_ = c->transform().localRotation();
    }
    const bool triggerOnly = solids.empty() && !triggers.empty();
    const Transform& t = rb.transform();
    const btTransform pose = ToBt(t.position(), t.rotation());

    auto main = std::make_unique<PhysicsBody>();
    main->kind = PhysicsBody::Kind::Main;
    main->rigidbody = &rb;
    main->trigger = triggerOnly;
    BuildCompound(*main, triggerOnly ? triggers : solids, pose, t);
    // One Bullet object has one group, so the first collider's layer decides for all: children on
    // layers 8 and 9 collide as layer 8, group 256, while layerBits keeps both for queries.
    // Without colliders the mask is 0 and the body meets nothing.
    const int layer = main->colliders.empty() ? t.gameObject()->layer : main->colliders[0]->layer();
    main->group = int(1u << (layer & 31));
    main->mask = main->colliders.empty() ? 0 : int(CollisionMask(layer));
    main->motion = std::make_unique<btDefaultMotionState>(pose);
    // The mass of 0 is a placeholder until ConfigureMain sets the real one; the start pose comes
    // from the motion state.
    btRigidBody::btRigidBodyConstructionInfo info(0, main->motion.get(), main->shape);
    main->object = std::make_unique<btRigidBody>(info);
    main->object->setUserPointer(main.get());
    main->object->setSleepingThresholds(0.1f, 0.1f);
    for (size_t i = 0; i < main->colliders.size(); ++i) {
        main->colliders[i]->body_ = main.get();
        main->colliders[i]->childIndex_ = int(i);
    }
    rb.body_ = main.get();
    PhysicsBody& m = *main;
    bodies_.push_back(std::move(main));
    // Values unlike ordinary settings, so that ApplyRigidbodySettings sees a difference and writes
    // them to the new object.
    rb.appliedMass_ = rb.appliedDrag_ = rb.appliedAngularDrag_ = -1;
    rb.appliedConstraints_ = static_cast<RigidbodyConstraints>(-1);  // a fresh body has none
    ConfigureMain(rb, m);
    // Follows ConfigureMain, which sets the factors: a velocity of (3, 1, 0) with X frozen comes
    // back as (0, 1, 0).
    if (!rb.isKinematic_) {
        m.object->setLinearVelocity(ToBt(v) * m.object->getLinearFactor());
        m.object->setAngularVelocity(ToBt(w) * m.object->getAngularFactor());
    }
    rb.writtenPosition_ = rb.currentPosition_ = rb.previousPosition_ = t.position();
    rb.writtenRotation_ = rb.currentRotation_ = rb.previousRotation_ = t.rotation();

    // Triggers of a body that also has solid colliders ride along separately,
    // so that the solid part keeps pushing.
    if (!triggerOnly) {
        for (Collider* c : triggers) {
            auto f = std::make_unique<PhysicsBody>();
            f->kind = PhysicsBody::Kind::Follower;
            f->rigidbody = &rb;
            f->trigger = true;
            const Transform& ct = c->transform();
            const btTransform cpose = ToBt(ct.position(), ct.rotation());
            BuildCompound(*f, {c}, cpose, ct);
            if (f->colliders.empty()) continue;
            // The main body's pose times this offset gives the follower's pose: a body at x = 10
            // and a trigger at x = 12, both unrotated, give an offset of x = 2.
            f->followerOffset = pose.inverse() * cpose;
            f->group = int(1u << (c->layer() & 31));
            f->mask = int(CollisionMask(c->layer()));
            btRigidBody::btRigidBodyConstructionInfo finfo(0, nullptr, f->shape);
            finfo.m_startWorldTransform = cpose;
            f->object = std::make_unique<btRigidBody>(finfo);
            f->object->setUserPointer(f.get());
            f->object->setCollisionFlags(f->object->getCollisionFlags() |
                                         btCollisionObject::CF_KINEMATIC_OBJECT |
                                         btCollisionObject::CF_NO_CONTACT_RESPONSE);
            // Keeps a trigger from meeting the solid part of its own body. It is not listed in
            // `ignoring`, so it is separate from the pairs RefreshIgnores undoes and sets again.
            f->object->setIgnoreCollisionCheck(m.object.get(), true);
            c->body_ = f.get();
            c->childIndex_ = 0;
            PhysicsBody& fb = *f;
            bodies_.push_back(std::move(f));
            AddToWorld(fb);
            fb.object->forceActivationState(DISABLE_DEACTIVATION);
        }
    }
    ignoresDirty_ = true;
}

void PhysicsWorld::ConfigureMain(Rigidbody& rb, PhysicsBody& body) {
    btRigidBody& o = *body.object;
    // Bullet sorts a body as static or moving when it is added, so the change is made outside the
    // world. Removal also discards the body's pairs, and NearCallback relies on them being made
    // anew when a body changes its motion type.
    RemoveFromWorld(body);
    int flags = o.getCollisionFlags() & ~(btCollisionObject::CF_KINEMATIC_OBJECT |
                                          btCollisionObject::CF_NO_CONTACT_RESPONSE);
    if (body.trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    if (rb.isKinematic_) {
        flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
        o.setCollisionFlags(flags);
        o.setMassProps(0, btVector3(0, 0, 0));
        o.setLinearVelocity(btVector3(0, 0, 0));
        o.setAngularVelocity(btVector3(0, 0, 0));
        // Bullet reads a kinematic body's pose from its motion state at each step; an outdated one
        // there would make the body jump.
        body.motion->setWorldTransform(o.getWorldTransform());
    } else {
        // A kinematic body's velocity is only its last move: none carries over.
        if (o.isKinematicObject()) {
            o.setLinearVelocity(btVector3(0, 0, 0));
            o.setAngularVelocity(btVector3(0, 0, 0));
        }
        // Set only after the check above, which has to see the old flags.
        o.setCollisionFlags(flags);
        btVector3 inertia(0, 0, 0);
        // Bullet treats mass 0 as static, so a mass of zero or less becomes 0.001 to keep the body
        // dynamic.
        const float mass = rb.mass > 0 ? rb.mass : 1e-3f;
        if (!body.colliders.empty()) body.shape->calculateLocalInertia(mass, inertia);
        o.setMassProps(mass, inertia);
        // The requested mass is stored, not the raised one; otherwise a mass of 0 would differ
        // from 0.001 and be applied again on every call.
        rb.appliedMass_ = rb.mass;
    }
    o.updateInertiaTensor();
    // Keeps Bullet from blending from an earlier pose, for instance after ApplyMotionType has
    // placed the body at its move target.
    o.setInterpolationWorldTransform(o.getWorldTransform());
    AddToWorld(body);
    ApplyRigidbodySettings(rb);
    // Has to follow AddToWorld, where Bullet may give a dynamic body the world's gravity; a body
    // with useGravity_ off gets its zero back here.
    ApplyGravity(rb);
    if (rb.isKinematic_ || body.trigger) {
        o.forceActivationState(DISABLE_DEACTIVATION);
    } else {
        // Forced, because Bullet's plain setter does not leave DISABLE_DEACTIVATION, and a body
        // that was kinematic would then stay awake for good.
        o.forceActivationState(ACTIVE_TAG);
        o.setDeactivationTime(0);
    }
}

void PhysicsWorld::ApplyMotionType(Rigidbody& rb) {
    if (!rb.body_) return;
    if (!rb.isKinematic_ && rb.hasMoveTarget_) {
        // A move asked for while kinematic lands before the body goes dynamic.
        rb.body_->object->setWorldTransform(ToBt(rb.movePosition_, rb.moveRotation_));
        rb.hasMoveTarget_ = false;
    }
    ConfigureMain(rb, *rb.body_);
}

void PhysicsWorld::ApplyGravity(Rigidbody& rb) {
    if (!rb.body_) return;
    btRigidBody& o = *rb.body_->object;
    if (rb.useGravity_) {
        // The flag decides whether Bullet itself hands the world's gravity to this body, so it is
        // changed together with the value.
        o.setFlags(o.getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
        o.setGravity(ToBt(gravity_));
    } else {
        o.setFlags(o.getFlags() | BT_DISABLE_WORLD_GRAVITY);
        o.setGravity(btVector3(0, 0, 0));
    }
}

// Writes only the settings that differ from those last applied, so repeated calls cost little.
void PhysicsWorld::ApplyRigidbodySettings(Rigidbody& rb) {
    PhysicsBody* body = rb.body_;
    if (!body) return;
    btRigidBody& o = *body->object;
    // A kinematic body must keep its mass of 0; a mass edited meanwhile is applied by
    // ConfigureMain when the body goes dynamic.
    if (!rb.isKinematic_ && rb.mass != rb.appliedMass_) {
        btVector3 inertia(0, 0, 0);
        const float mass = rb.mass > 0 ? rb.mass : 1e-3f;
        // Without colliders the inertia stays zero, which Bullet takes as a body that torques
        // cannot turn.
        if (!body->colliders.empty()) body->shape->calculateLocalInertia(mass, inertia);
        o.setMassProps(mass, inertia);
        o.updateInertiaTensor();
        rb.appliedMass_ = rb.mass;
    }
    if (rb.drag != rb.appliedDrag_ || rb.angularDrag != rb.appliedAngularDrag_) {
        o.setDamping(ToBulletDamping(rb.drag), ToBulletDamping(rb.angularDrag));
        rb.appliedDrag_ = rb.drag;
        rb.appliedAngularDrag_ = rb.angularDrag;
    }
    if (rb.constraints != rb.appliedConstraints_) {
        using C = RigidbodyConstraints;
        // A factor of 0 blocks an axis and 1 leaves it free: FreezePositionY alone gives the
        // linear factor (1, 0, 1).
        auto free = [&](C c) { return HasConstraint(rb.constraints, c) ? 0.0f : 1.0f; };
        o.setLinearFactor(btVector3(free(C::FreezePositionX), free(C::FreezePositionY),
                                    free(C::FreezePositionZ)));
        o.setAngularFactor(btVector3(free(C::FreezeRotationX), free(C::FreezeRotationY),
                                     free(C::FreezeRotationZ)));
        // Bullet only scales pushes by the factors; a set velocity would still drift.
        o.setLinearVelocity(o.getLinearVelocity() * o.getLinearFactor());
        o.setAngularVelocity(o.getAngularVelocity() * o.getAngularFactor());
        rb.appliedConstraints_ = rb.constraints;
    }
}

}  // namespace platform
