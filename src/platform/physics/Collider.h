#pragma once
// Base of every collider. A collider with a rigid body on its object or an
// ancestor moves with that body (all of them form one compound body);
// without one it is static and follows its transform when moved. Contact
// reports hand the other collider to the behaviours on both sides.

#include <array>
#include <memory>

#include "platform/core/Component.h"
#include "platform/core/Math.h"

class btCollisionShape;

namespace platform {

class Rigidbody;
class PhysicsWorld;
struct PhysicsBody;

class Collider : public Behaviour {
  public:
    // A trigger reports overlaps and pushes nothing.
    bool isTrigger = false;

    // The enabled rigid body this collider moves with, or null when static.
    Rigidbody* attachedRigidbody() const;
    int layer() const;

    void OnEnable() final;
    void OnDisable() final;
    void Describe(Fields& f) override;

    // The shape at `scale` (the object's world scale), in the collider's
    // own frame; `center` is applied by the caller. Null when there is
    // nothing to collide with (an empty mesh).
    virtual std::unique_ptr<btCollisionShape> CreateShape(const Vector3& scale) const = 0;
    virtual Vector3 shapeCenter() const = 0;

  protected:
    // The values the shape is built from; compared before each step so that
    // edits made after the collider woke are picked up.
    using ShapeKey = std::array<float, 10>;
    virtual ShapeKey shapeKey() const = 0;

  private:
    friend class PhysicsWorld;
    // Book-keeping of the physics world.
    PhysicsBody* body_ = nullptr;
    int childIndex_ = 0;
    bool registered_ = false;
    Rigidbody* attached_ = nullptr;
    const Transform* parentSeen_ = nullptr;
    ShapeKey builtKey_{};
    Vector3 builtScale_{0};
    int builtLayer_ = -1;
    bool builtTrigger_ = false;
    // World pose when static; local pose when on a rigid body's child.
    Vector3 builtPosition_{0};
    Quaternion builtRotation_{1, 0, 0, 0};
};

}  // namespace platform
