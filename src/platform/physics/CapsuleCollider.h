#pragma once

#include "platform/physics/Collider.h"

namespace platform {

class CapsuleCollider : public Collider {
  public:
    Vector3 center{0};
    float radius = 0.5f;
    // End to end, caps included.
    float height = 2;
    // The axis the capsule lies along: 0 = x, 1 = y, 2 = z.
    int direction = 1;

    std::unique_ptr<btCollisionShape> CreateShape(const Vector3& scale) const override;
    Vector3 shapeCenter() const override { return center; }
    void Describe(Fields& f) override;
    void Validate(ValidationReport& report) override;

  protected:
    ShapeKey shapeKey() const override {
        return {center.x, center.y, center.z, radius, height, static_cast<float>(direction)};
    }
};

}  // namespace platform
