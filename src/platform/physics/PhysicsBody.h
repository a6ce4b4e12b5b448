#pragma once
// Inside the physics folder only: one Bullet object and the colliders it
// carries, and conversions between glm and Bullet.

#include <BulletCollision/CollisionDispatch/btSphereBoxCollisionAlgorithm.h>
#include <btBulletDynamicsCommon.h>

#include <memory>
#include <vector>

#include "platform/core/Math.h"
#include "platform/physics/PhysicsWorld.h"

namespace platform {

class Collider;
class Rigidbody;

struct PhysicsBody {
    enum class Kind {
        Static,    // one collider without a rigid body
        Main,      // a rigid body's solid colliders (or its triggers when it has no solid one)
        Follower,  // a trigger of a rigid body that also has solid colliders
    };
    Kind kind = Kind::Static;
    Rigidbody* rigidbody = nullptr;
    std::vector<Collider*> colliders;  // by child index of the compound
    std::unique_ptr<btCompoundShape> compound;
    // What Bullet collides: the compound, or its only child when that sits
    // at the body's origin (cheaper contact algorithms).
    btCollisionShape* shape = nullptr;
    std::vector<std::unique_ptr<btCollisionShape>> shapes;
    std::unique_ptr<btDefaultMotionState> motion;  // kinematic targets go through it
    std::unique_ptr<btRigidBody> object;
    btTransform followerOffset = btTransform::getIdentity();  // in the rigid body's frame
    uint32_t layerBits = 0;  // every child's layer, for query culling
    int group = 0, mask = 0;
    bool trigger = false;
    bool inWorld = false;
    std::vector<btCollisionObject*> ignoring;  // pairs switched off on this object

    Collider* ColliderAt(int childIndex) const {
        if (colliders.empty()) return nullptr;
        if (colliders.size() == 1 || childIndex < 0 || childIndex >= int(colliders.size()))
            return colliders.front();
        return colliders[childIndex];
    }
};

inline PhysicsBody* BodyOf(const btCollisionObject* o) {
    return o ? static_cast<PhysicsBody*>(o->getUserPointer()) : nullptr;
}

inline btVector3 ToBt(const Vector3& v) {
    return btVector3(v.x, v.y, v.z);
}
inline Vector3 FromBt(const btVector3& v) {
    return Vector3(v.x(), v.y(), v.z());
}
inline btQuaternion ToBt(const Quaternion& q) {
    return btQuaternion(q.x, q.y, q.z, q.w);
}
inline Quaternion FromBt(const btQuaternion& q) {
    return Quaternion(q.w(), q.x(), q.y(), q.z());
}
inline btTransform ToBt(const Vector3& p, const Quaternion& q) {
    return btTransform(ToBt(q), ToBt(p));
}

// How far `body`'s object, posed as it is now, must move to leave the solid
// static and kinematic colliders it collides with (each one's push added
// up); false when it is inside none. For corrections made inside a substep,
// which Bullet's solver would only undo over the next steps.
bool PushOutOfStill(PhysicsWorld& world, const PhysicsBody& body, btVector3& push);

// Gives the fixed step its exact substep count: Bullet's own clock would
// carry rounding leftovers from step to step.
class SteppedWorld : public btDiscreteDynamicsWorld {
public:
    using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;
    void ResetClock() { m_localTime = 0; }
};

// Knows its world, for the world's own pair filtering.
class OwnedDispatcher : public btCollisionDispatcher {
public:
    OwnedDispatcher(btCollisionConfiguration* config, PhysicsWorld* owner)
        : btCollisionDispatcher(config), owner(owner) {}
    PhysicsWorld* const owner;
};

// Bullet's memory pools sized for a level of this game (some dozens of
// touching pairs), not Bullet's default of 4096 of each: a pool that runs
// out hands further manifolds and algorithms to the heap, so the size only
// decides how much memory a world takes up front.
inline btDefaultCollisionConstructionInfo PoolSizes() {
    btDefaultCollisionConstructionInfo info;
    info.m_defaultMaxPersistentManifoldPoolSize = 512;
    info.m_defaultMaxCollisionAlgorithmPoolSize = 512;
    return info;
}

// Sphere against box by Bullet's closed-form test (both orders), or back
// to the configuration's generic one. A pair keeps the test it was first
// given, so this is for a dispatcher that has made no pairs yet.
struct SphereBoxByFormula {
    btSphereBoxCollisionAlgorithm::CreateFunc sphereBox, boxSphere;
    SphereBoxByFormula() { boxSphere.m_swapped = true; }
    void Apply(btCollisionDispatcher& dispatcher, btCollisionConfiguration& config, bool on) {
        for (int swapped = 0; swapped < 2; ++swapped) {
            const int a = swapped ? BOX_SHAPE_PROXYTYPE : SPHERE_SHAPE_PROXYTYPE;
            const int b = swapped ? SPHERE_SHAPE_PROXYTYPE : BOX_SHAPE_PROXYTYPE;
            btCollisionAlgorithmCreateFunc* byFormula = swapped ? &boxSphere : &sphereBox;
            dispatcher.registerCollisionCreateFunc(
                a, b, on ? byFormula : config.getCollisionAlgorithmCreateFunc(a, b));
        }
    }
};

struct PhysicsWorld::Bullet {
    explicit Bullet(PhysicsWorld* owner) : config(PoolSizes()), dispatcher(&config, owner) {}
    btDefaultCollisionConfiguration config;
    SphereBoxByFormula sphereBox;
    OwnedDispatcher dispatcher;
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    SteppedWorld world{&dispatcher, &broadphase, &solver, &config};
    bool used = false;  // a body has been in it
};

}  // namespace platform
