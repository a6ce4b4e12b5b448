/*
 * Builds a chain of particles in the solver's arrays and keeps the indices and links that describe
 * it. Awake finds the solver and, when no blueprint was set, makes one from the attachments;
 * SetBlueprint then allocates and fills the particles. OnEnable and OnDisable register and
 * unregister the rope with the solver. Positions and velocities live in the solver, so lengths are
 * measured there, and ReleaseParticles gives the indices back.
 */
#include "platform/rope/Rope.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Fields.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/render/MeshRenderer.h"
#include "platform/rope/Attachment.h"
#include "platform/rope/Solver.h"
#include "platform/scene/Registry.h"

namespace platform::rope {

void Rope::SetBlueprint(std::shared_ptr<Blueprint> blueprint) {
    // Goes first, while solver_ and solverIndices_ still describe the block the old particles came
    // from.
    ReleaseParticles();
    blueprint_ = std::move(blueprint);
    Solver* s = solver_.get();
    if (!s) s = GetComponentInParent<Solver>();
    if (!s) {
        Log::Error("The rope on '{}' has no solver", gameObject()->name);
        return;
    }
    solver_ = s;
    // A null blueprint leaves the rope without particles, as the old ones are already released.
    if (!blueprint_) return;
    if (!blueprint_->generated()) blueprint_->GenerateNow();
    const auto& pos = blueprint_->positions();
    const int count = static_cast<int>(pos.size());
    if (count == 0) return;
    // The particles take consecutive indices from first, so link i joins first + i and first + i +
    // 1, and a release needs only the front index and the count.
    const int first = s->Allocate(count);
    for (int i = 0; i < count; ++i) {
        const int idx = first + i;
        solverIndices_.push_back(idx);
        s->positions[idx] = Vector4(pos[i], 0);
        s->velocities[idx] = Vector4(0);
        s->invMasses[idx] = blueprint_->invMasses()[i];
    }
    for (int i = 0; i + 1 < count; ++i)
        elements_.push_back({first + i, first + i + 1, blueprint_->restLengths()[i]});
    // A rope that is not enabled yet is registered by OnEnable, which finds its particles in
    // place.
    if (isActiveAndEnabled()) s->Register(this);
}

const std::vector<Attachment*>& Rope::attachments() const {
    const uint64_t version = World::Get().structureVersion();
    if (version != attachmentsVersion_) {
        attachments_ = gameObject()->GetComponents<Attachment>();
        attachmentsVersion_ = version;
    }
    return attachments_;
}

void Rope::ReleaseParticles() {
    // The count is the size of solverIndices_, so the release has to come before the clear.
    if (Solver* s = solver_.get(); s && !solverIndices_.empty()) s->Release(solverIndices_.front(), activeParticleCount());
    solverIndices_.clear();
    elements_.clear();
}

float Rope::restLength() const {
    float len = 0;
    for (const StructuralElement& e : elements_) len += e.restLength;
    return len;
}

// Measured between solver positions, so it differs from restLength when links are stretched or
// slack. Without a solver it is 0.
float Rope::CalculateLength() const {
    const Solver* s = solver_.get();
    if (!s) return 0;
    float len = 0;
    for (const StructuralElement& e : elements_)
        len += glm::distance(Vector3(s->positions[e.particle1]), Vector3(s->positions[e.particle2]));
    return len;
}

// Before any links exist this is the larger of the straight distance and authoredRestLength:
// targets 3 apart give 5 when 5 is authored, and 3 when 2 is. If either target is missing, the
// distance counts as 0.
float Rope::ExpectedRestLength() const {
    if (!elements_.empty()) return restLength();
    Transform* start = nullptr;
    Transform* end = nullptr;
    for (Attachment* a : gameObject()->GetComponents<Attachment>()) {
        if (a->particleGroup() == "start") start = a->target();
        if (a->particleGroup() == "end") end = a->target();
    }
    const float straight = start && end ? glm::distance(start->position(), end->position()) : 0;
    return std::max(straight, authoredRestLength);
}

// Group entries count from the rope's first particle, so they are mapped through solverIndices_,
// and entries out of range are dropped. An unknown group or a rope without particles gives an
// empty list.
std::vector<int> Rope::GroupIndices(std::string_view group) const {
    std::vector<int> out;
    if (!blueprint_ || solverIndices_.empty()) return out;
    if (const ParticleGroup* g = blueprint_->Group(group))
        for (int i : g->particleIndices)
            if (i >= 0 && i < activeParticleCount()) out.push_back(solverIndices_[i]);
    return out;
}

// Looks at the group's first entry alone: if that is out of range the answer is -1, even when a
// later entry would be valid.
int Rope::GroupIndex(std::string_view group) const {
    if (!blueprint_ || solverIndices_.empty()) return -1;
    const ParticleGroup* g = blueprint_->Group(group);
    if (!g || g->particleIndices.empty()) return -1;
    const int i = g->particleIndices.front();
    return i >= 0 && i < activeParticleCount() ? solverIndices_[i] : -1;
}

MeshRenderer* Rope::meshRenderer() const { return _renderer ? _renderer.get() : GetComponent<MeshRenderer>(); }

void Rope::Awake() {
    if (!solver_) solver_ = GetComponentInParent<Solver>();
    if (!blueprint_) BuildFromAttachments();
}

void Rope::BuildFromAttachments() {
    Transform* start = nullptr;
    Transform* end = nullptr;
    for (Attachment* a : gameObject()->GetComponents<Attachment>()) {
        if (a->particleGroup() == "start") start = a->target();
        if (a->particleGroup() == "end") end = a->target();
    }
    // Without both targets and a solver the rope stays without particles, and OnEnable then skips
    // it.
    if (!start || !end || !solver_) return;
    auto bp = std::make_shared<Blueprint>();
    bp->thickness = thickness_;
    bp->resolution = resolution_;
    bp->pooledParticles = pooledParticles_;
    ControlPoint a, b;
    a.name = "start";
    // SetBlueprint copies blueprint positions into the solver unchanged, so the world positions
    // are converted here.
    a.position = solver_->ToSolver(start->position());
    b.name = "end";
    b.position = solver_->ToSolver(end->position());
    a.mass = b.mass = particleMass_;
    bp->path().AddControlPoint(a);
    bp->path().AddControlPoint(b);
    bp->GenerateNow();
    SetBlueprint(bp);
    // A rope longer than the straight line: the slack is shared out evenly,
    // and the particles zig-zag in the play plane so every link starts at
    // its rest length.
    const float straight = restLength();
    if (authoredRestLength > straight && straight > 0 && !elements_.empty()) {
        // Rest lengths adding up to 2 with 4 authored give a scale of 2, so a link of 0.1 becomes
        // 0.2.
        const float scale = authoredRestLength / straight;
        const Vector3 a = solver_->ToSolver(start->position());
        const Vector3 b = solver_->ToSolver(end->position());
        const Vector3 dir = glm::normalize(b - a);
        Vector3 side = glm::cross(dir, Vector3(0, 0, 1));
        // A rope running along z has a zero cross product with z, which cannot be normalized, so x
        // serves as the sideways direction.
        side = glm::length(side) > 1e-4f ? glm::normalize(side) : Vector3(1, 0, 0);
        for (size_t k = 0; k < elements_.size(); ++k) {
            StructuralElement& e = elements_[k];
            // Read before the scaling, while it is still the distance between the two particles
            // along the straight line.
            const float spacing = e.restLength;
            e.restLength *= scale;
            const float h = 0.5f * std::sqrt(std::max(0.0f, e.restLength * e.restLength - spacing * spacing));
            // Inner particles alternate sides; the two ends stay on the line.
            if (k + 1 < elements_.size()) {
                Vector4& p = solver_->positions[e.particle2];
                p += Vector4(side * (k % 2 == 0 ? h : -h) * 2.0f, 0);
            }
        }
    }
}

void Rope::OnEnable() {
    if (Solver* s = solver_.get(); s && !solverIndices_.empty()) s->Register(this);
}

void Rope::OnDisable() {
    if (Solver* s = solver_.get()) s->Unregister(this);
}

void Rope::OnDestroy() {
    if (Solver* s = solver_.get()) s->Unregister(this);
    // Comes after Unregister, so the indices are given back only once the rope has been taken off
    // the solver.
    ReleaseParticles();
}

void Rope::Describe(Fields& f) {
    f("solver", solver_)("thickness", thickness_)("resolution", resolution_)("pooledParticles", pooledParticles_)(
        "particleMass", particleMass_)("restLength", authoredRestLength)("_renderer", _renderer);
}

GLOOP_REGISTER(Rope, "rope.Rope");

}  // namespace platform::rope
