/*
 * Declares a box that reports its centre apart from its shape.
 */
#pragma once

#include "platform/physics/Collider.h"

namespace platform {

class BoxCollider : public Collider {
  public:
    Vector3 center{0};
    Vector3 size{1};

    std::unique_ptr<btCollisionShape> CreateShape(const Vector3& scale) const override;
    Vector3 shapeCenter() const override { return center; }
    void Describe(Fields& f) override;

  protected:
    ShapeKey shapeKey() const override {
        // The four slots left over are zero, so they never make two keys differ.
        return {center.x, center.y, center.z, size.x, size.y, size.z};
    }
};

}  // namespace platform
