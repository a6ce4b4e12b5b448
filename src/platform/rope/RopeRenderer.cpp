#include "platform/rope/RopeRenderer.h"

#include "platform/core/Fields.h"
#include "platform/render/TubeMesh.h"
#include "platform/rope/Rope.h"
#include "platform/rope/Solver.h"
#include "platform/scene/Registry.h"

namespace platform::rope {

void RopeRenderer::Rebuild() {
    points_.clear();
    const Rope* rope = GetComponent<Rope>();
    const Solver* solver = rope ? rope->solver() : nullptr;
    if (solver) {
        // As Solver::ToWorld, with the solver's matrix taken once.
        const Matrix4 toWorld = solver->transform().localToWorldMatrix();
        for (int index : rope->solverIndices())
            if (index >= 0 && index < static_cast<int>(solver->positions.size()))
                points_.push_back(Vector3(toWorld * Vector4(Vector3(solver->positions[index]), 1)));
    }
    radius_ = rope ? rope->thickness() : 0.0f;
    sides_ = sides;
    meshStale_ = boundsStale_ = true;
}

const Mesh* RopeRenderer::drawnMesh() const {
    if (meshStale_) {
        TubeMesh::Build(points_, radius_, sides_, *mesh_);
        meshStale_ = false;
    }
    return mesh_.get();
}

Bounds RopeRenderer::bounds() const {
    if (boundsStale_) {
        bounds_ = ToWorld(meshStale_ ? TubeMesh::BoundsOf(points_, radius_, sides_) : mesh_->bounds(), drawnMatrix());
        boundsStale_ = false;
    }
    return bounds_;
}

void RopeRenderer::Describe(Fields& f) {
    MeshRenderer::Describe(f);
    f("sides", sides);
}

GLOOP_REGISTER(RopeRenderer, "rope.RopeRenderer");

}  // namespace platform::rope
