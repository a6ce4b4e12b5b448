#pragma once
// Triangle meshes: positions, normals and indices on the CPU side. Editable,
// so behaviours can deform them; renderers upload what changed.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Math.h"
#include "platform/core/Object.h"

namespace platform {

struct Bounds {
    Vector3 center{0};
    Vector3 extents{0};  // half the size
    Vector3 size() const { return extents * 2.0f; }
    Vector3 min() const { return center - extents; }
    Vector3 max() const { return center + extents; }
    void Encapsulate(const Vector3& p);
};

class Mesh : public Object {
public:
    // Low-poly built-in shapes: "Sphere" (radius 0.5), "Cube" (size 1),
    // "Quad" (1 x 1 in the x-y plane). Shared: copy before editing.
    static std::shared_ptr<Mesh> Builtin(std::string_view shape);
    std::shared_ptr<Mesh> Clone() const;

    const std::vector<Vector3>& vertices() const { return vertices_; }
    const std::vector<Vector3>& normals() const { return normals_; }
    const std::vector<uint32_t>& triangles() const { return triangles_; }
    void SetVertices(std::vector<Vector3> v);
    void SetNormals(std::vector<Vector3> n) { normals_ = std::move(n); ++version_; }
    void SetTriangles(std::vector<uint32_t> t) { triangles_ = std::move(t); ++version_; }
    void RecalculateNormals();
    void RecalculateBounds();

    const Bounds& bounds() const { return bounds_; }
    int vertexCount() const { return static_cast<int>(vertices_.size()); }
    // Grows with every change, so a renderer knows when to upload again.
    uint64_t version() const { return version_; }

private:
    std::vector<Vector3> vertices_;
    std::vector<Vector3> normals_;
    std::vector<uint32_t> triangles_;
    Bounds bounds_;
    uint64_t version_ = 0;
};

}  // namespace platform
