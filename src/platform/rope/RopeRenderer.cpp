#include "platform/rope/RopeRenderer.h"

#include <algorithm>

#include "platform/core/Fields.h"
#include "platform/core/SceneObject.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/TubeMesh.h"
#include "platform/rope/Attachment.h"
#include "platform/rope/Rope.h"
#include "platform/rope/Solver.h"
#include "platform/scene/Registry.h"

namespace platform::rope {

namespace {

// What draws a rope's end target: its own mesh or its first drawn child's
// (a ball's visual), never another rope or an effect.
Renderer* DrawnAt(const Transform& target) {
    for (MeshRenderer* r : target.gameObject()->GetComponentsInChildren<MeshRenderer>())
        if (!dynamic_cast<RopeRenderer*>(r) && r->GetComponent<MeshFilter>()) return r;
    return nullptr;
}

}  // namespace

void RopeRenderer::EndInSurfaces() {
    if (points_.size() < 2) return;
    const std::vector<Attachment*> attachments = gameObject()->GetComponents<Attachment>();
    ties_.resize(attachments.size());
    for (size_t i = 0; i < attachments.size(); ++i) {
        Transform* target = attachments[i]->target();
        EndTie& tie = ties_[i];
        // Looked up once per target: the hierarchy below a ball stays put.
        if (tie.target != target || (tie.found && !tie.drawn)) {
            Renderer* drawn = target ? DrawnAt(*target) : nullptr;
            tie.target = target;
            tie.drawn = drawn;
            tie.found = drawn != nullptr;
        }
        const Renderer* drawn = tie.drawn.get();
        if (!drawn || !drawn->isActiveAndEnabled()) continue;
        // The drawn shape's innermost reach: a squashed ball still hides the end.
        const Bounds b = drawn->bounds();
        const float surface = std::min({b.extents.x, b.extents.y, b.extents.z});
        if (!(surface > 0)) continue;
        const Vector3 centre = target->position();
        const bool atStart =
            glm::distance(points_.front(), centre) <= glm::distance(points_.back(), centre);
        TubeMesh::EndInSphere(points_, atStart, centre, surface, radius_);
        if (points_.size() < 2) return;
    }
}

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
    if (endsInSurfaces) EndInSurfaces();
    if (samplesPerSegment > 1 && points_.size() > 2) {
        TubeMesh::SmoothPath(points_, samplesPerSegment, scratch_);
        points_.swap(scratch_);
    }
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
        bounds_ =
            ToWorld(meshStale_ ? TubeMesh::BoundsOf(points_, radius_, sides_) : mesh_->bounds(),
                    drawnMatrix());
        boundsStale_ = false;
    }
    return bounds_;
}

bool RopeRenderer::LooseBounds(Bounds& loose) const {
    if (points_.empty()) return false;
    Vector3 lo = points_[0], hi = points_[0];
    for (const Vector3& p : points_) {
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
    // Points that all lie this close make no tube (whose bounds are then an
    // empty box at the origin); points further apart always make one.
    const Vector3 size = hi - lo;
    if (!(std::max({size.x, size.y, size.z}) > 1e-5f)) return false;
    // Every ring vertex lies within the radius of its point, give or take
    // rounding.
    const Vector3 far = glm::max(glm::abs(lo), glm::abs(hi));
    const float reach = radius_ * 1.001f + 1e-5f * (1 + std::max({far.x, far.y, far.z}));
    loose = {(lo + hi) * 0.5f, size * 0.5f + Vector3(reach)};
    return true;
}

void RopeRenderer::Describe(Fields& f) {
    MeshRenderer::Describe(f);
    f("sides", sides)("samplesPerSegment", samplesPerSegment)("endsInSurfaces", endsInSurfaces);
}

GLOOP_REGISTER(RopeRenderer, "rope.RopeRenderer");

}  // namespace platform::rope
