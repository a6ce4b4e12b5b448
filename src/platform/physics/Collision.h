#pragma once
// Value types that physics hands to behaviours and query callers.

#include <vector>

#include "platform/core/Math.h"

namespace platform {

class Collider;
class Rigidbody;
class SceneObject;
class Transform;

// How a query treats trigger colliders; UseGlobal follows the project's
// "queries hit triggers" setting.
enum class QueryTriggerInteraction { UseGlobal = 0, Ignore = 1, Collide = 2 };

// How AddForce reads its vector: Force and Acceleration act over the fixed
// step, Impulse and VelocityChange act at once; Acceleration and
// VelocityChange ignore the mass.
enum class ForceMode { Force = 0, Impulse = 1, VelocityChange = 2, Acceleration = 5 };

struct ContactPoint {
    Vector3 point{0};
    // Points away from the other collider, toward the one receiving the report.
    Vector3 normal{0};
    float separation = 0;
    Collider* thisCollider = nullptr;
    Collider* otherCollider = nullptr;
};

// What OnCollisionEnter/Exit receive: the other side of the pair.
struct Collision {
    Collider* collider = nullptr;
    Rigidbody* rigidbody = nullptr;
    SceneObject* gameObject = nullptr;
    Transform* transform = nullptr;
    // Empty on exit.
    std::vector<ContactPoint> contacts;
    // This body's velocity minus the other's, taken before the step that
    // made the contact.
    Vector3 relativeVelocity{0};
};

struct RaycastHit {
    Vector3 point{0};
    Vector3 normal{0};
    float distance = 0;
    Collider* collider = nullptr;
    Rigidbody* rigidbody = nullptr;
    Transform* transform = nullptr;
};

}  // namespace platform
