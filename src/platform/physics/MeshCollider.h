#pragma once
// A static triangle mesh (level geometry). On a rigid body it is treated
// like any other child shape but only makes sense on kinematic bodies.

#include <cstdint>
#include <vector>

#include "platform/physics/Collider.h"

namespace platform {

class MeshCollider : public Collider {
  public:
    const std::vector<Vector3>& vertices() const { return vertices_; }
    // Three indices into vertices() per triangle.
    const std::vector<int>& triangles() const { return triangles_; }
    // Replaces the mesh; the body is rebuilt before the next step or query.
    void SetMesh(std::vector<Vector3> vertices, std::vector<int> triangles);

    std::unique_ptr<btCollisionShape> CreateShape(const Vector3& scale) const override;
    Vector3 shapeCenter() const override { return Vector3(0); }
    void Describe(Fields& f) override;
    void Validate(ValidationReport& report) override;

  protected:
    ShapeKey shapeKey() const override {
        return {static_cast<float>(version_), static_cast<float>(vertices_.size()),
                static_cast<float>(triangles_.size())};
    }

  private:
    std::vector<Vector3> vertices_;
    std::vector<int> triangles_;
    uint32_t version_ = 0;
};

}  // namespace platform
