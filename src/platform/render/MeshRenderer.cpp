#include "platform/render/MeshRenderer.h"

#include "platform/core/Fields.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/render/MeshFilter.h"
#include "platform/scene/Registry.h"

namespace platform {

void MeshFilter::Describe(Fields& f) {
    std::string shape = mesh_ ? mesh_->name : "";
    f("mesh", shape);
    if (f.mode() == Fields::Mode::Read) {
        if (auto m = Mesh::Builtin(shape)) {
            mesh_ = m;
        } else {
            f.ProblemAt("mesh",
                        "no built-in mesh \"" + shape + "\" (Sphere, Cube, Quad, Cylinder)");
        }
    }
}

const Mesh* MeshRenderer::drawnMesh() const {
    const uint64_t version = World::Get().structureVersion();
    if (version != filterVersion_) {
        filter_ = GetComponent<MeshFilter>();
        filterVersion_ = version;
    }
    return filter_ ? filter_->sharedMesh() : nullptr;
}

Matrix4 MeshRenderer::drawnMatrix() const {
    return transform().localToWorldMatrix();
}

Bounds MeshRenderer::bounds() const {
    const Mesh* mesh = drawnMesh();
    if (!mesh) return {transform().position(), Vector3(0)};
    // Only the filter's mesh, drawn by the object's matrix, is kept: a
    // renderer that builds its own mesh draws it its own way.
    if (!filter_ || mesh != filter_->sharedMesh()) return ToWorld(mesh->bounds(), drawnMatrix());
    const uint64_t pose = transform().poseStamp();
    const Bounds& local = mesh->bounds();
    if (boundsMesh_.get() != mesh || boundsPose_ != pose || boundsLocal_.center != local.center ||
        boundsLocal_.extents != local.extents) {
        bounds_ = ToWorld(local, drawnMatrix());
        boundsMesh_ = filter_->sharedMeshPtr();
        boundsLocal_ = local;
        boundsPose_ = pose;
    }
    return bounds_;
}

Bounds MeshRenderer::ToWorld(const Bounds& local, const Matrix4& m) {
    // The moved box's centre is the moved centre; along each world axis its
    // half size is the sum of the local half sizes' reach along it (the
    // absolute matrix): the box around the eight moved corners, without
    // moving them.
    const Vector3 center(m * Vector4(local.center, 1));
    const Vector3 extents = glm::abs(Vector3(m[0])) * local.extents.x +
                            glm::abs(Vector3(m[1])) * local.extents.y +
                            glm::abs(Vector3(m[2])) * local.extents.z;
    return {center, extents};
}

GLOOP_REGISTER(MeshFilter, "MeshFilter");
GLOOP_REGISTER(MeshRenderer, "MeshRenderer");

}  // namespace platform
