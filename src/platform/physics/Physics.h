#pragma once
// Scene queries and world-wide settings of the running physics world.
// Queries see what the last step (or SyncTransforms) left; colliders added
// since are built on demand.

#include <limits>
#include <vector>

#include "platform/core/LayerMask.h"
#include "platform/core/Math.h"
#include "platform/physics/Collision.h"

class btCollisionObject;
struct btDbvtNode;

namespace platform {

class PhysicsWorld;

class Physics {
  public:
    static constexpr float kInfinity = std::numeric_limits<float>::infinity();

    // The first hit along the ray; a ray that starts inside a collider does
    // not hit that collider.
    static bool Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit,
                        float maxDistance = kInfinity,
                        LayerMask mask = Layers::DefaultRaycastLayers(),
                        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    static bool Raycast(const Vector3& origin, const Vector3& direction,
                        float maxDistance = kInfinity,
                        LayerMask mask = Layers::DefaultRaycastLayers(),
                        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    static bool Linecast(const Vector3& start, const Vector3& end, RaycastHit& hit,
                         LayerMask mask = Layers::DefaultRaycastLayers(),
                         QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    // Every collider along the ray, nearest first, one hit each.
    static std::vector<RaycastHit> RaycastAll(
        const Vector3& origin, const Vector3& direction, float maxDistance = kInfinity,
        LayerMask mask = Layers::DefaultRaycastLayers(),
        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    // Sweeps a sphere; `distance` is how far its centre travelled. A sphere
    // that starts overlapping a collider does not hit it.
    static bool SphereCast(const Vector3& origin, float radius, const Vector3& direction,
                           RaycastHit& hit, float maxDistance = kInfinity,
                           LayerMask mask = Layers::DefaultRaycastLayers(),
                           QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    // The colliders touching or inside the sphere, in the order found.
    static std::vector<Collider*> OverlapSphere(
        const Vector3& center, float radius, LayerMask mask = LayerMask::All(),
        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);

    // How far a sphere must move to stop overlapping the solid colliders on
    // the mask (the pushes of every touching collider added up); false when
    // it overlaps none.
    static bool SphereDepenetration(const Vector3& center, float radius, LayerMask mask,
                                    Vector3& push);

    // Counted: ignoring a pair twice and restoring it once leaves it ignored.
    static void IgnoreCollision(Collider* a, Collider* b, bool ignore = true);
    static bool GetIgnoreCollision(const Collider* a, const Collider* b);

    static Vector3 gravity();
    static void SetGravity(const Vector3& g);
    static bool queriesHitTriggers();
    static void SetQueriesHitTriggers(bool value);
    // Takes moved transforms and edited colliders into the world now.
    static void SyncTransforms();

    // Rays longer than this are cut: Bullet's precision suffers beyond.
    static constexpr float kMaxQueryDistance = 1000.0f;
};

// SphereDepenetration for many spheres asked about at one moment in one
// place (a rope's particles in a physics substep). The broadphase is asked
// once for the colliders around the box `min`..`max`; each sphere is then
// tested only against those its own bounds reach, in the order the
// broadphase would have found them, so every answer is exactly
// SphereDepenetration's. A sphere reaching out of the box is answered by
// SphereDepenetration itself. Valid while no collider is added, removed or
// moved.
class SphereDepenetrationBatch {
  public:
    SphereDepenetrationBatch(const Vector3& min, const Vector3& max, LayerMask mask);
    bool Depenetrate(const Vector3& center, float radius, Vector3& push) const;
    // The colliders' Bullet objects found around the box.
    size_t candidateCount() const { return candidates_.size(); }

  private:
    struct Candidate {
        btCollisionObject* object;
        const btDbvtNode* leaf;  // its broadphase leaf, whose box the broadphase tests
    };
    PhysicsWorld* world_ = nullptr;
    LayerMask mask_;
    Vector3 min_, max_;
    std::vector<Candidate> candidates_;
};

}  // namespace platform
