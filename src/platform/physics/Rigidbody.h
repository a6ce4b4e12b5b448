#pragma once
// A simulated body: dynamic (pushed by forces and contacts) or kinematic
// (moved by MovePosition or its transform, pushes others). The colliders on
// its object and its children form one compound body.

#include <array>

#include "platform/core/Component.h"
#include "platform/core/Fields.h"
#include "platform/core/Math.h"
#include "platform/physics/Collision.h"

namespace platform {

struct PhysicsBody;
class PhysicsWorld;

enum class RigidbodyConstraints : int {
    None = 0,
    FreezePositionX = 2,
    FreezePositionY = 4,
    FreezePositionZ = 8,
    FreezeRotationX = 16,
    FreezeRotationY = 32,
    FreezeRotationZ = 64,
    FreezePosition = 14,
    FreezeRotation = 112,
    FreezeAll = 126,
};
// The named sets; an editor shows any other combination as its number.
constexpr std::array<EnumMember, 10> MembersOf(RigidbodyConstraints) {
    return {{{"None", 0},
             {"FreezePositionX", 2},
             {"FreezePositionY", 4},
             {"FreezePositionZ", 8},
             {"FreezeRotationX", 16},
             {"FreezeRotationY", 32},
             {"FreezeRotationZ", 64},
             {"FreezePosition", 14},
             {"FreezeRotation", 112},
             {"FreezeAll", 126}}};
}
constexpr bool IsFlags(RigidbodyConstraints) { return true; }
constexpr RigidbodyConstraints operator|(RigidbodyConstraints a, RigidbodyConstraints b) {
    return static_cast<RigidbodyConstraints>(static_cast<int>(a) | static_cast<int>(b));
}
constexpr bool HasConstraint(RigidbodyConstraints set, RigidbodyConstraints c) {
    return (static_cast<int>(set) & static_cast<int>(c)) == static_cast<int>(c);
}

enum class RigidbodyInterpolation { None = 0, Interpolate = 1 };
constexpr std::array<EnumMember, 2> MembersOf(RigidbodyInterpolation) {
    return {{{"None", 0}, {"Interpolate", 1}}};
}

class Rigidbody : public Behaviour {
public:
    // Applied before the next step when changed.
    float mass = 1;
    float drag = 0;
    float angularDrag = 0.05f;
    RigidbodyConstraints constraints = RigidbodyConstraints::None;
    RigidbodyInterpolation interpolation = RigidbodyInterpolation::None;

    bool isKinematic() const { return isKinematic_; }
    void SetIsKinematic(bool value);
    bool useGravity() const { return useGravity_; }
    void SetUseGravity(bool value);

    Vector3 velocity() const;
    void SetVelocity(const Vector3& v);
    Vector3 angularVelocity() const;
    void SetAngularVelocity(const Vector3& w);

    // The body's pose as of the last step (or teleport).
    Vector3 position() const;
    Quaternion rotation() const;
    // Teleports at once.
    void SetPosition(const Vector3& p);
    void SetRotation(const Quaternion& q);
    // Kinematic: moves there during the next step, pushing what is in the
    // way. Dynamic: teleports at once.
    void MovePosition(const Vector3& p);
    void MoveRotation(const Quaternion& q);

    // 1 / mass for a dynamic body, 0 for a kinematic one.
    float inverseMass() const { return isKinematic_ || mass <= 0 ? 0.0f : 1.0f / mass; }
    // Moves the body by `delta` and changes its velocity by
    // `velocityChange` at once; meant for solvers running inside a substep.
    void ApplyCorrection(const Vector3& delta, const Vector3& velocityChange);

    void AddForce(const Vector3& force, ForceMode mode = ForceMode::Force);
    void AddTorque(const Vector3& torque, ForceMode mode = ForceMode::Force);

    void WakeUp();
    void Sleep();
    bool IsSleeping() const;

    // The pose between the last two steps, for drawing; `alpha` is the
    // fraction of a fixed step that the frame has run past the last step.
    // Without interpolation this is the last step's pose.
    Vector3 InterpolatedPosition(float alpha) const;
    Quaternion InterpolatedRotation(float alpha) const;
    // With the alpha of the current frame.
    Vector3 InterpolatedPosition() const;
    Quaternion InterpolatedRotation() const;

    void OnEnable() final;
    void OnDisable() final;
    void Describe(Fields& f) override;
    void Validate(ValidationReport& report) override;

private:
    friend class PhysicsWorld;
    // Builds the body now if it is still waiting for the next step.
    PhysicsBody* Built() const;
    bool isKinematic_ = false;
    bool useGravity_ = true;

    // Book-keeping of the physics world.
    PhysicsBody* body_ = nullptr;
    bool registered_ = false;
    bool dirty_ = false;
    // Values held until the body exists.
    Vector3 pendingVelocity_{0};
    Vector3 pendingAngularVelocity_{0};
    // A kinematic move asked for the next step.
    bool hasMoveTarget_ = false;
    Vector3 movePosition_{0};
    Quaternion moveRotation_{1, 0, 0, 0};
    // What was applied to the Bullet body, to notice edits of the fields.
    float appliedMass_ = -1, appliedDrag_ = -1, appliedAngularDrag_ = -1;
    RigidbodyConstraints appliedConstraints_ = RigidbodyConstraints::None;
    // The pose last written to the transform, to notice teleports.
    Vector3 writtenPosition_{0};
    Quaternion writtenRotation_{1, 0, 0, 0};
    // The last two steps' poses, for interpolation.
    Vector3 previousPosition_{0}, currentPosition_{0};
    Quaternion previousRotation_{1, 0, 0, 0}, currentRotation_{1, 0, 0, 0};
    // Velocity before the current step, for collision reports.
    Vector3 stepStartVelocity_{0};
};

}  // namespace platform
