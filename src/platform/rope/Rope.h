#pragma once
// One rope: a chain of solver particles joined by distance constraints, with
// pins, attachments to bodies, and a renderer that draws it.

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/Component.h"
#include "platform/rope/Blueprint.h"
#include "platform/rope/PinBatch.h"

namespace platform {
class MeshRenderer;
}

namespace platform::rope {

class Solver;
class Attachment;

struct StructuralElement {
    int particle1 = 0;  // solver indices
    int particle2 = 0;
    float restLength = 0;
};

class Rope : public Behaviour {
public:
    Solver* solver() const { return solver_.get(); }

    // Creates the rope's particles in the solver from the blueprint (placed
    // in solver space as the blueprint laid them out).
    void SetBlueprint(std::shared_ptr<Blueprint> blueprint);
    Blueprint* blueprint() const { return blueprint_.get(); }

    const std::vector<int>& solverIndices() const { return solverIndices_; }
    int activeParticleCount() const { return static_cast<int>(solverIndices_.size()); }
    const std::vector<StructuralElement>& elements() const { return elements_; }
    float restLength() const;
    // Length along the particles as they are now.
    float CalculateLength() const;
    // The rest length the rope has, or will have once built from its
    // attachments (known before it wakes, for content checks).
    float ExpectedRestLength() const;

    PinConstraints& pinConstraints() { return pins_; }
    MeshRenderer* meshRenderer() const;
    float thickness() const { return blueprint_ ? blueprint_->thickness : thickness_; }

    // Solver indices of a blueprint particle group ("start", "end").
    std::vector<int> GroupIndices(std::string_view group) const;
    // The first solver index of a group, or -1.
    int GroupIndex(std::string_view group) const;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void Describe(Fields& f) override;

    // For content: a straight rope built between the start and end
    // attachments' targets when the rope first wakes.
    float authoredRestLength = 0;  // 0: the straight distance

private:
    friend class Solver;
    void BuildFromAttachments();
    void ReleaseParticles();
    // The attachments on the rope's object, looked up again when the
    // scene's structure changes.
    const std::vector<Attachment*>& attachments() const;

    Ref<Solver> solver_;
    std::shared_ptr<Blueprint> blueprint_;
    std::vector<int> solverIndices_;
    std::vector<StructuralElement> elements_;
    PinConstraints pins_;
    float thickness_ = 0.05f;
    float resolution_ = 1;
    int pooledParticles_ = 64;
    float particleMass_ = 0.1f;
    Ref<MeshRenderer> _renderer;
    mutable std::vector<Attachment*> attachments_;
    mutable uint64_t attachmentsVersion_ = 0;
};

}  // namespace platform::rope
