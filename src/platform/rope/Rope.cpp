#include "platform/rope/Rope.h"

#include "platform/core/Fields.h"
#include "platform/core/Log.h"
#include "platform/render/MeshRenderer.h"
#include "platform/rope/Attachment.h"
#include "platform/rope/Solver.h"
#include "platform/scene/Registry.h"

namespace platform::rope {

void Rope::SetBlueprint(std::shared_ptr<Blueprint> blueprint) {
    ReleaseParticles();
    blueprint_ = std::move(blueprint);
    Solver* s = solver_.get();
    if (!s) s = GetComponentInParent<Solver>();
    if (!s) {
        Log::Error("The rope on '{}' has no solver", gameObject()->name);
        return;
    }
    solver_ = s;
    if (!blueprint_) return;
    if (!blueprint_->generated()) blueprint_->GenerateNow();
    const auto& pos = blueprint_->positions();
    const int count = static_cast<int>(pos.size());
    if (count == 0) return;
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
    if (isActiveAndEnabled()) s->Register(this);
}

void Rope::ReleaseParticles() {
    if (Solver* s = solver_.get(); s && !solverIndices_.empty()) s->Release(solverIndices_.front(), activeParticleCount());
    solverIndices_.clear();
    elements_.clear();
}

float Rope::restLength() const {
    float len = 0;
    for (const StructuralElement& e : elements_) len += e.restLength;
    return len;
}

float Rope::CalculateLength() const {
    const Solver* s = solver_.get();
    if (!s) return 0;
    float len = 0;
    for (const StructuralElement& e : elements_)
        len += glm::distance(Vector3(s->positions[e.particle1]), Vector3(s->positions[e.particle2]));
    return len;
}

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

std::vector<int> Rope::GroupIndices(std::string_view group) const {
    std::vector<int> out;
    if (!blueprint_ || solverIndices_.empty()) return out;
    if (const ParticleGroup* g = blueprint_->Group(group))
        for (int i : g->particleIndices)
            if (i >= 0 && i < activeParticleCount()) out.push_back(solverIndices_[i]);
    return out;
}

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
    if (!start || !end || !solver_) return;
    auto bp = std::make_shared<Blueprint>();
    bp->thickness = thickness_;
    bp->resolution = resolution_;
    bp->pooledParticles = pooledParticles_;
    ControlPoint a, b;
    a.name = "start";
    a.position = solver_->ToSolver(start->position());
    b.name = "end";
    b.position = solver_->ToSolver(end->position());
    a.mass = b.mass = particleMass_;
    bp->path().AddControlPoint(a);
    bp->path().AddControlPoint(b);
    bp->GenerateNow();
    SetBlueprint(bp);
    // A rope longer than the straight line: the slack is shared out evenly.
    const float straight = restLength();
    if (authoredRestLength > straight && straight > 0) {
        const float scale = authoredRestLength / straight;
        for (StructuralElement& e : elements_) e.restLength *= scale;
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
    ReleaseParticles();
}

void Rope::Describe(Fields& f) {
    f("solver", solver_)("thickness", thickness_)("resolution", resolution_)("pooledParticles", pooledParticles_)(
        "particleMass", particleMass_)("restLength", authoredRestLength)("_renderer", _renderer);
}

GLOOP_REGISTER(Rope, "rope.Rope");

}  // namespace platform::rope
