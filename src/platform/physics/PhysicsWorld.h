#pragma once
// The Bullet world of a run: bodies built from colliders and rigid bodies,
// the fixed step, contact reports and the layer collision matrix.

#include <array>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/core/Event.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "platform/physics/Collision.h"
#include "platform/scene/ProjectSettings.h"

class btDiscreteDynamicsWorld;
class btDynamicsWorld;
class btCollisionObject;
class btRigidBody;
class btCollisionDispatcher;
struct btBroadphasePair;
struct btDispatcherInfo;

namespace platform {

class Collider;
class Rigidbody;
struct PhysicsBody;

class PhysicsWorld {
public:
    // `collisionMasks[layer]`: the layers that layer collides with.
    PhysicsWorld(const PhysicsSettings& settings, const std::array<uint32_t, 32>& collisionMasks);
    // From the project: its physics settings and collision matrix.
    explicit PhysicsWorld(const ProjectSettings& project);
    ~PhysicsWorld();
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    // The world of the running game (or test), null when there is none.
    static PhysicsWorld* Current();

    // One fixed step of Time::fixedDeltaTime: pushes kinematic targets and
    // moved colliders, steps Bullet in `substeps` substeps and writes the
    // dynamic poses back to their transforms.
    void Step();
    void Step(float dt);
    // Contact reports of the last step: trigger enter/stay/exit and
    // collision enter/exit.
    void ReportContacts();
    // Builds what was added or changed and takes moved transforms in.
    // Queries call the cheap part (new and removed colliders) themselves.
    void SyncTransforms();
    void SyncStructure();

    // Run inside Bullet's internal tick, once per substep, with its length.
    Event<float> onSubstep;

    Vector3 gravity() const { return gravity_; }
    void SetGravity(const Vector3& g);
    bool queriesHitTriggers = true;
    int substeps() const { return substeps_; }
    uint32_t CollisionMask(int layer) const;
    // The fraction of a fixed step the frame has run past the last step.
    float interpolationAlpha = 1;

    // Ignore twice and restore once: still ignored.
    void IgnoreCollision(Collider* a, Collider* b, bool ignore);
    bool GetIgnoreCollision(const Collider* a, const Collider* b) const;

    btDiscreteDynamicsWorld& bullet();
    // For code that works inside the step (ropes): a rigid body's Bullet body
    // (built now if it is waiting), and the collider behind a Bullet object.
    btRigidBody* BulletBodyOf(Rigidbody& rb);
    static Collider* ColliderOf(const btCollisionObject* object, int childIndex = 0);
    size_t bodyCount() const { return bodies_.size(); }
    int substepsRun() const { return substepsRun_; }

    // Idle pairs: two bodies that can neither push each other nor be
    // reported (static or kinematic against static or kinematic, unless a
    // trigger on a rigid body is involved). Bullet keeps their pair and the
    // manifold it made for them, but after their first contact search they
    // are not searched again: no one reads what it finds. Off only to
    // compare.
    bool skipIdlePairs = true;
    // Sphere pushes (rope particles, SphereDepenetration) out of boxes,
    // capsules and spheres by formula rather than Bullet's generic pair
    // test, which stays for meshes. Off only to compare.
    bool analyticContacts = true;
    // Sphere against box pairs by Bullet's closed-form test rather than its
    // generic one; the project's physics settings choose (on unless they say
    // otherwise). A pair keeps the test it was first given: set this before
    // the first step. A resting contact comes out the same either way
    // (SphereBoxPair test); a glancing fall lands a little apart.
    void SetClosedFormSphereBox(bool on);
    bool closedFormSphereBox() const { return closedFormSphereBox_; }
    // Contact searches skipped that way in the last step, over its substeps.
    int idlePairsSkipped() const { return idlePairsSkipped_; }

    // Called by colliders and rigid bodies as they are enabled and disabled.
    void Register(Collider& c);
    void Unregister(Collider& c);
    void Register(Rigidbody& rb);
    void Unregister(Rigidbody& rb);
    // A rigid body's kinematic or gravity switch, applied now when built.
    void ApplyMotionType(Rigidbody& rb);
    void ApplyGravity(Rigidbody& rb);

private:
    struct Bullet;
    struct Pair {
        Ref<Collider> a, b;
        bool trigger = false;
        bool entering = false;               // not touching after the step before
        std::vector<ContactPoint> contacts;  // as seen from a; kept for entering pairs only
    };

    void ConfigureBullet();
    // A fresh Bullet world in place of an emptied one.
    void RenewIfEmpty();
    void Rebuild(Rigidbody& rb);
    void MarkDirty(Rigidbody& rb);
    void RebuildStatic(Collider& c);
    void DestroyBody(PhysicsBody* body);
    void AddToWorld(PhysicsBody& body);
    void RemoveFromWorld(PhysicsBody& body);
    void ConfigureMain(Rigidbody& rb, PhysicsBody& body);
    void ApplyRigidbodySettings(Rigidbody& rb);
    void WakeTouching(PhysicsBody& body);
    void RefreshIgnores();
    void UpdateFollowers();
    void PushRigidbodies();
    void PullRigidbodies();
    bool ColliderChanged(Collider& c) const;
    void DropPairs(const Collider* c);
    void ReindexPairs();
    static void TickCallback(btDynamicsWorld* world, float timeStep);
    static void NearCallback(btBroadphasePair& pair, btCollisionDispatcher& dispatcher,
                             const btDispatcherInfo& info);
    void DeliverTrigger(const Pair& p, int kind);
    void DeliverCollision(const Pair& p, bool enter);

    std::unique_ptr<Bullet> bt_;
    Vector3 gravity_;
    int substeps_;
    std::array<uint32_t, 32> masks_;
    std::vector<Collider*> colliders_;     // registered, in registration order
    std::vector<Rigidbody*> rigidbodies_;  // registered, in registration order
    std::vector<std::unique_ptr<PhysicsBody>> bodies_;
    bool structureDirty_ = false;
    bool ignoresDirty_ = false;
    bool bodiesDirty_ = false;  // some rigid body's dirty_ is set
    bool stepping_ = false;     // inside Bullet's step: bodies must stay put
    int substepsRun_ = 0;
    int idlePairsSkipped_ = 0;
    bool closedFormSphereBox_ = false;

    struct IgnoreEntry {
        Ref<Collider> a, b;
        int count = 0;
    };
    std::vector<IgnoreEntry> ignores_;

    // Pairs touching after the last step, in the order they were found.
    std::vector<Pair> pairs_;
    std::unordered_map<uint64_t, size_t> pairIndex_;
    // The step before's, reused to spare allocations.
    std::vector<Pair> previousPairs_;
    std::unordered_map<uint64_t, size_t> previousIndex_;
};

}  // namespace platform
