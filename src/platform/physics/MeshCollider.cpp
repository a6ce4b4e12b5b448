/*
 * Holds an indexed triangle list and bakes it, already scaled, into a Bullet mesh shape. SetMesh
 * and a reading Describe both raise version_, which is part of the shape key. CreateShape drops
 * triangles with bad indices, and Validate reports the first of them.
 */
#include "platform/physics/MeshCollider.h"

#include <btBulletCollisionCommon.h>

#include "platform/core/Fields.h"
#include "platform/physics/PhysicsBody.h"
#include "platform/scene/Registry.h"
#include "platform/scene/Validation.h"

namespace platform {

namespace {
// Listed as the first base of OwnedMeshShape, so the triangles exist before Bullet's constructor
// reads them and outlive its destructor.
struct MeshHolder {
    std::unique_ptr<btTriangleMesh> mesh;
};
// The shape keeps its triangles alive.
class OwnedMeshShape : private MeshHolder, public btBvhTriangleMeshShape {
  public:
    explicit OwnedMeshShape(std::unique_ptr<btTriangleMesh> m)
        : MeshHolder{std::move(m)}, btBvhTriangleMeshShape(mesh.get(), true) {}
};

// Needs i + 2 to be within t; the callers' loop conditions see to that.
bool ValidTriangle(const std::vector<int>& t, size_t i, size_t vertexCount) {
    for (size_t k = i; k < i + 3; ++k)
        if (t[k] < 0 || size_t(t[k]) >= vertexCount) return false;
    return true;
}
}  // namespace

void MeshCollider::SetMesh(std::vector<Vector3> vertices, std::vector<int> triangles) {
    vertices_ = std::move(vertices);
    triangles_ = std::move(triangles);
    // Makes the key differ even when the new mesh has the same counts as the old one.
    ++version_;
}

std::unique_ptr<btCollisionShape> MeshCollider::CreateShape(const Vector3& scale) const {
    auto mesh = std::make_unique<btTriangleMesh>();
    // One or two leftover indices are ignored: 7 indices give two triangles.
    for (size_t i = 0; i + 2 < triangles_.size(); i += 3) {
        if (!ValidTriangle(triangles_, i, vertices_.size())) continue;
        mesh->addTriangle(ToBt(vertices_[triangles_[i]] * scale),
                          ToBt(vertices_[triangles_[i + 1]] * scale),
                          ToBt(vertices_[triangles_[i + 2]] * scale));
    }
    if (mesh->getNumTriangles() == 0) return nullptr;
    return std::make_unique<OwnedMeshShape>(std::move(mesh));
}

void MeshCollider::Describe(Fields& f) {
    Collider::Describe(f);
    f("vertices", vertices_)("triangles", triangles_);
    if (f.mode() == Fields::Mode::Read) ++version_;
}

void MeshCollider::Validate(ValidationReport& report) {
    if (triangles_.size() % 3 != 0)
        report.Problem("triangles", "expected three indices per triangle");
    for (size_t i = 0; i + 2 < triangles_.size(); i += 3)
        if (!ValidTriangle(triangles_, i, vertices_.size())) {
            report.Problem("triangles",
                           "triangle " + std::to_string(i / 3) + " names a missing vertex");
            break;
        }
    if (triangles_.size() < 3) report.Problem("triangles", "the mesh has no triangles");
}

GLOOP_REGISTER(MeshCollider, "MeshCollider");

}  // namespace platform
