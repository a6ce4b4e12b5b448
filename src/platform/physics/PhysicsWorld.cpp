#include "platform/physics/PhysicsWorld.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsBody.h"
#include "platform/physics/Rigidbody.h"

namespace platform {

namespace {
PhysicsWorld* g_current = nullptr;

Rigidbody* FindRigidbody(const Collider& c) {
    for (const Transform* t = &c.transform(); t; t = t->parent())
        for (Rigidbody* rb : t->gameObject()->GetComponents<Rigidbody>())
            if (rb->isActiveAndEnabled()) return rb;
    return nullptr;
}
}  // namespace

PhysicsWorld::PhysicsWorld(const PhysicsSettings& settings,
                           const std::array<uint32_t, 32>& collisionMasks)
    : bt_(std::make_unique<Bullet>(this)),
      gravity_(settings.gravity),
      substeps_(std::max(1, settings.substeps)),
      masks_(collisionMasks) {
    queriesHitTriggers = settings.queriesHitTriggers;
    closedFormSphereBox_ = settings.closedFormSphereBox;
    ConfigureBullet();
    g_current = this;
}

void PhysicsWorld::ConfigureBullet() {
    bt_->world.setGravity(ToBt(gravity_));
    // Static bodies only move when we move them; we refresh those ourselves.
    bt_->world.setForceUpdateAllAabbs(false);
    bt_->world.setInternalTickCallback(&PhysicsWorld::TickCallback, this, false);
    bt_->dispatcher.setNearCallback(&PhysicsWorld::NearCallback);
    SetClosedFormSphereBox(closedFormSphereBox_);
}

void PhysicsWorld::RenewIfEmpty() {
    // Bullet's results depend on its history as well as on what is in it:
    // the broadphase tree's shape, the order its pairs and manifolds were
    // made in. An emptied world starts over, so a scene plays the same
    // whatever came before it (a retry, a play-test after editing).
    if (bt_->world.getNumCollisionObjects() > 0 || !bt_->used) return;
    bt_ = std::make_unique<Bullet>(this);
    ConfigureBullet();
}

void PhysicsWorld::SetClosedFormSphereBox(bool on) {
    closedFormSphereBox_ = on;
    bt_->sphereBox.Apply(bt_->dispatcher, bt_->config, on);
}

static std::array<uint32_t, 32> MasksOf(const ProjectSettings& project) {
    std::array<uint32_t, 32> m{};
    for (int i = 0; i < 32; ++i)
        m[i] = project.CollisionMask(i);
    return m;
}

PhysicsWorld::PhysicsWorld(const ProjectSettings& project)
    : PhysicsWorld(project.physics, MasksOf(project)) {}

PhysicsWorld::~PhysicsWorld() {
    for (Collider* c : colliders_) {
        c->registered_ = false;
        c->body_ = nullptr;
        c->attached_ = nullptr;
    }
    for (Rigidbody* rb : rigidbodies_) {
        rb->registered_ = false;
        rb->body_ = nullptr;
    }
    for (auto& b : bodies_)
        RemoveFromWorld(*b);
    bodies_.clear();
    if (g_current == this) g_current = nullptr;
}

PhysicsWorld* PhysicsWorld::Current() {
    return g_current;
}

btDiscreteDynamicsWorld& PhysicsWorld::bullet() {
    return bt_->world;
}

btRigidBody* PhysicsWorld::BulletBodyOf(Rigidbody& rb) {
    if (rb.registered_ && (!rb.body_ || rb.dirty_)) SyncStructure();
    return rb.body_ ? rb.body_->object.get() : nullptr;
}

Collider* PhysicsWorld::ColliderOf(const btCollisionObject* object, int childIndex) {
    const PhysicsBody* b = BodyOf(object);
    return b ? b->ColliderAt(childIndex) : nullptr;
}

uint32_t PhysicsWorld::CollisionMask(int layer) const {
    return layer >= 0 && layer < 32 ? masks_[layer] : 0;
}

void PhysicsWorld::SetGravity(const Vector3& g) {
    gravity_ = g;
    bt_->world.setGravity(ToBt(g));
    // Bullet skips sleeping bodies here; they would wake with the old value.
    for (Rigidbody* rb : rigidbodies_)
        ApplyGravity(*rb);
}

// ---- registration ----------------------------------------------------------

void PhysicsWorld::Register(Collider& c) {
    if (c.registered_) return;
    c.registered_ = true;
    colliders_.push_back(&c);
    structureDirty_ = true;
}

void PhysicsWorld::Unregister(Collider& c) {
    if (!c.registered_) return;
    DropPairs(&c);
    if (PhysicsBody* body = c.body_) {
        if (body->kind == PhysicsBody::Kind::Static) {
            WakeTouching(*body);
            DestroyBody(body);
        } else {
            // The rigid body is rebuilt without it before the next step or query.
            body->colliders[c.childIndex_] = nullptr;
            if (c.attached_) MarkDirty(*c.attached_);
        }
    } else if (c.attached_) {
        MarkDirty(*c.attached_);
    }
    c.registered_ = false;
    c.body_ = nullptr;
    c.attached_ = nullptr;
    std::erase(colliders_, &c);
    structureDirty_ = true;
}

void PhysicsWorld::Register(Rigidbody& rb) {
    if (rb.registered_) return;
    rb.registered_ = true;
    MarkDirty(rb);
    rigidbodies_.push_back(&rb);
    // Colliders below it now move with it.
    structureDirty_ = true;
}

void PhysicsWorld::Unregister(Rigidbody& rb) {
    if (!rb.registered_) return;
    if (rb.body_) {
        rb.pendingVelocity_ = FromBt(rb.body_->object->getLinearVelocity());
        rb.pendingAngularVelocity_ = FromBt(rb.body_->object->getAngularVelocity());
    }
    std::vector<PhysicsBody*> own;
    for (auto& b : bodies_)
        if (b->rigidbody == &rb) own.push_back(b.get());
    for (PhysicsBody* b : own) {
        WakeTouching(*b);
        DestroyBody(b);
    }
    for (Collider* c : colliders_) {
        if (c->attached_ != &rb) continue;
        DropPairs(c);
        c->attached_ = nullptr;
        c->body_ = nullptr;
    }
    rb.body_ = nullptr;
    rb.registered_ = false;
    std::erase(rigidbodies_, &rb);
    structureDirty_ = true;
}

// ---- keeping Bullet in step with the scene -------------------------------------

void PhysicsWorld::MarkDirty(Rigidbody& rb) {
    rb.dirty_ = true;
    bodiesDirty_ = true;
}

void PhysicsWorld::SyncStructure() {
    // Substep callbacks see the bodies as they were when the step began.
    if (stepping_) return;
    if (structureDirty_) {
        structureDirty_ = false;
        for (Collider* c : colliders_) {
            Rigidbody* rb = FindRigidbody(*c);
            if (rb && !rb->registered_) rb = nullptr;
            c->parentSeen_ = c->transform().parent();
            if (rb != c->attached_) {
                if (c->attached_) MarkDirty(*c->attached_);
                if (c->body_ && c->body_->kind == PhysicsBody::Kind::Static) DestroyBody(c->body_);
                DropPairs(c);
                c->attached_ = rb;
                c->body_ = nullptr;
            }
            if (rb && !c->body_) MarkDirty(*rb);
            if (!rb && !c->body_) RebuildStatic(*c);
        }
    }
    // Queries come here each time: the bodies are looked over only when one
    // of them has changed, or every query would cost as much as the level.
    while (bodiesDirty_) {
        bodiesDirty_ = false;
        for (Rigidbody* rb : rigidbodies_)
            if (rb->dirty_) Rebuild(*rb);
    }
    if (ignoresDirty_) RefreshIgnores();
}

bool PhysicsWorld::ColliderChanged(Collider& c) const {
    const Transform& t = c.transform();
    return c.shapeKey() != c.builtKey_ || t.lossyScale() != c.builtScale_ ||
           c.layer() != c.builtLayer_ || c.isTrigger != c.builtTrigger_;
}

void PhysicsWorld::SyncTransforms() {
    // A collider put under (or taken out from) a rigid body changes bodies.
    for (const Collider* c : colliders_)
        if (c->transform().parent() != c->parentSeen_) structureDirty_ = true;
    SyncStructure();
    for (Collider* c : colliders_) {
        const Transform& t = c->transform();
        if (ColliderChanged(*c)) {
            if (c->attached_) {
                MarkDirty(*c->attached_);
            } else {
                DropPairs(c);
                RebuildStatic(*c);
            }
            continue;
        }
        if (c->attached_) {
            if (&t != &c->attached_->transform() &&
                (t.localPosition() != c->builtPosition_ || t.localRotation() != c->builtRotation_))
                MarkDirty(*c->attached_);
            continue;
        }
        if (!c->body_) continue;
        const Vector3 p = t.position();
        const Quaternion q = t.rotation();
        if (p == c->builtPosition_ && q == c->builtRotation_) continue;
        PhysicsBody& b = *c->body_;
        b.object->setWorldTransform(ToBt(p, q));
        b.object->setInterpolationWorldTransform(b.object->getWorldTransform());
        bt_->world.updateSingleAabb(b.object.get());
        WakeTouching(b);
        c->builtPosition_ = p;
        c->builtRotation_ = q;
    }
    SyncStructure();
    for (Rigidbody* rb : rigidbodies_) {
        ApplyRigidbodySettings(*rb);
        PhysicsBody* body = rb->body_;
        if (!body || rb->isKinematic_) continue;
        const Transform& t = rb->transform();
        const Vector3 p = t.position();
        const Quaternion q = t.rotation();
        if (p == rb->writtenPosition_ && q == rb->writtenRotation_) continue;
        // Moved through its transform: a teleport that keeps the velocity.
        btRigidBody& o = *body->object;
        o.setWorldTransform(ToBt(p, q));
        o.setInterpolationWorldTransform(o.getWorldTransform());
        bt_->world.updateSingleAabb(&o);
        o.activate(true);
        rb->writtenPosition_ = rb->currentPosition_ = rb->previousPosition_ = p;
        rb->writtenRotation_ = rb->currentRotation_ = rb->previousRotation_ = q;
    }
    UpdateFollowers();
}

void PhysicsWorld::UpdateFollowers() {
    for (auto& b : bodies_) {
        if (b->kind != PhysicsBody::Kind::Follower || !b->rigidbody || !b->rigidbody->body_)
            continue;
        const btTransform pose =
            b->rigidbody->body_->object->getWorldTransform() * b->followerOffset;
        b->object->setWorldTransform(pose);
    }
}

void PhysicsWorld::PushRigidbodies() {
    for (Rigidbody* rb : rigidbodies_) {
        PhysicsBody* body = rb->body_;
        if (!body) continue;
        btRigidBody& o = *body->object;
        rb->stepStartVelocity_ = FromBt(o.getLinearVelocity());
        if (!rb->isKinematic_) continue;
        // Kinematic: MovePosition's target, else wherever its transform is now.
        btTransform target = o.getWorldTransform();
        const Transform& t = rb->transform();
        if (rb->hasMoveTarget_) {
            target = ToBt(rb->movePosition_, rb->moveRotation_);
        } else if (t.position() != rb->writtenPosition_ || t.rotation() != rb->writtenRotation_) {
            target = ToBt(t.position(), t.rotation());
            // What the body was sent to: the pull tells a later move of the
            // transform by it.
            rb->writtenPosition_ = t.position();
            rb->writtenRotation_ = t.rotation();
        }
        body->motion->setWorldTransform(target);
    }
}

void PhysicsWorld::PullRigidbodies() {
    for (Rigidbody* rb : rigidbodies_) {
        PhysicsBody* body = rb->body_;
        if (!body) continue;
        const btTransform& pose = body->object->getWorldTransform();
        const Vector3 p = FromBt(pose.getOrigin());
        const Quaternion q = FromBt(pose.getRotation());
        Transform& t = rb->transform();
        if (rb->isKinematic_ && !rb->hasMoveTarget_ &&
            (t.position() != rb->writtenPosition_ || t.rotation() != rb->writtenRotation_)) {
            // Led by its transform, and that moved on during the step (a
            // parent pulled before it: a carried item). Writing the body back
            // would pin the item where it was; the next push takes it along.
            rb->previousPosition_ = rb->currentPosition_;
            rb->previousRotation_ = rb->currentRotation_;
            rb->currentPosition_ = p;
            rb->currentRotation_ = q;
            continue;
        }
        t.SetPositionAndRotation(p, q);
        // Read back: a parent's inverse may round, and the next step compares.
        rb->writtenPosition_ = t.position();
        rb->writtenRotation_ = t.rotation();
        rb->previousPosition_ = rb->currentPosition_;
        rb->previousRotation_ = rb->currentRotation_;
        rb->currentPosition_ = p;
        rb->currentRotation_ = q;
        rb->hasMoveTarget_ = false;
    }
}

void PhysicsWorld::TickCallback(btDynamicsWorld* world, float timeStep) {
    auto* self = static_cast<PhysicsWorld*>(world->getWorldUserInfo());
    ++self->substepsRun_;
    self->UpdateFollowers();
    self->onSubstep.Invoke(timeStep);
}

void PhysicsWorld::Step() {
    Step(Time::fixedDeltaTime);
}

void PhysicsWorld::Step(float dt) {
    if (dt <= 0) return;
    SyncTransforms();
    PushRigidbodies();
    substepsRun_ = 0;
    idlePairsSkipped_ = 0;
    const float h = dt / float(substeps_);
    bt_->world.ResetClock();
    // The small extra keeps float rounding from dropping the last substep.
    stepping_ = true;
    bt_->world.stepSimulation(dt + h * 1e-3f, substeps_, h);
    stepping_ = false;
    PullRigidbodies();
}

}  // namespace platform
