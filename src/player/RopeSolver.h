#pragma once
// Watches one rope whose end carries a ball: each physics step it measures
// the stretch past the rope's rest length, and an over-stretched rope takes
// its ball out of the player's hold.

#include "platform/core/Component.h"
#include "platform/render/Material.h"

namespace platform {
class MeshRenderer;
class Rigidbody;
namespace rope {
class Rope;
}
}  // namespace platform
class BallMover;

class RopeSolver : public platform::Behaviour {
public:
    int firstParticle = 0;
    int lastParticle = 0;
    float ropeStretch = 0;
    platform::Vector3 startNodeDirection{0};
    platform::Vector3 endNodeDirection{0};

    float tension() const { return ropeStretch * _rigid; }
    float maxRopeLength() const { return _maxRopeLength; }
    float minRopeLength() const { return _minRopeLength; }

    // The solver index of the rope particle nearest to a world point.
    int FindClosestRopeParticle(const platform::Vector3& position) const;
    void SolveLenght();

    void Start() override;
    void FixedUpdate() override { SolveLenght(); }
    void Validate(platform::ValidationReport& report) override;
    void Describe(platform::Fields& f) override;

private:
    platform::Ref<platform::rope::Rope> _trackedRope;
    float _maxRopeLength = 6;
    float _minRopeLength = 1;
    float _rigid = 10;
    platform::Ref<platform::MeshRenderer> _ropeRenderer;
    platform::Ref<platform::Transform> _startTarget;
    platform::Ref<platform::Transform> _endTarget;
    platform::Material* _ropeMaterial = nullptr;
    float _breakPeriod = 5;
    float _breakTime = 0;
    float _pulseTime = 0;
    platform::Ref<platform::Rigidbody> _startRB;
    platform::Ref<platform::Rigidbody> _endRB;
    platform::Ref<BallMover> _endBall;
    // False when the maximum is not above the rest length: no stretch then.
    bool _measurable = true;
    // The full-stretch creak has sounded and not yet re-armed.
    bool atFullStretch_ = false;
    static constexpr float kCreakStretch = 0.95f;
    static constexpr float kCreakRearm = 0.8f;
};
