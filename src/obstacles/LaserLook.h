#pragma once
// What makes a beam read as a laser: glow lines that follow the beam and
// pulse with it, a spark spitting particles where it ends on something, and
// a lens that is lit while the beam is on.

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/render/Material.h"

namespace platform {
class LineRenderer;
class ParticleSystem;
class Renderer;
class Transform;
}  // namespace platform

namespace Obstacles {

class Laser;

class LaserLook : public platform::Behaviour {
public:
    bool sparkShown() const { return sparkShown_; }

    void Start() override;
    void LateUpdate() override;
    void Validate(platform::ValidationReport& report) override;
    void Describe(platform::Fields& f) override;

private:
    void ShowLens(bool on);

    platform::Ref<Laser> _laser;
    // Wider, see-through lines drawn along the beam with its width curve
    // (each keeps its own width multiplier).
    std::vector<platform::Ref<platform::LineRenderer>> _glowLines;
    // Each glow line lies this much further from the camera (+z) than the
    // one before, the first one behind the beam: lines in one plane fight
    // over the same pixels, and the core must stay on top.
    float _glowPushBack = 0.02f;
    platform::Ref<platform::Transform> _spark;
    float _sparkSize = 0.2f;
    // How far the spark sits out of the surface the beam ends on.
    float _sparkLift = 0.05f;
    platform::Ref<platform::ParticleSystem> _sparks;
    float _sparksPerSecond = 30;
    platform::Ref<platform::Renderer> _lens;
    platform::Color _lensOnColor{1, 1, 1, 1};
    platform::Color _lensOffColor{0.25f, 0.25f, 0.28f, 1};

    bool sparkShown_ = false;
    bool lensOn_ = false;
    bool lensShown_ = false;
    float sparksDue_ = 0;
    platform::MaterialPropertyBlock lensBlock_;
};

}  // namespace Obstacles
