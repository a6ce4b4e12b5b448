#pragma once
// The target of an activating beam: while a beam rests on it, it switches
// its own targets on and fades its indicator to its activated colour; when
// the beam leaves, it switches them off and fades back.

#include "obstacles/ActivationTargets.h"
#include "obstacles/ObstacleContracts.h"
#include "platform/core/Math.h"
#include "platform/render/Material.h"

namespace platform {
class Renderer;
}

namespace Obstacles {

class LaserReceiver : public platform::Behaviour, public IActivatable {
public:
    static constexpr const char* COLOR_PARAM_NAME = "_BaseColor";

    // Every target switched on, then the indicator fades to the activated colour.
    void Activate() override;
    // Every target switched off, then the indicator fades back.
    void Deactivate() override;

    // The indicator's colour now.
    platform::Color shownColor() const { return _propertyBlock.GetColor(COLOR_PARAM_NAME); }
    const platform::Color& startColor() const { return _startColor; }

    void Start() override;
    void Validate(platform::ValidationReport& report) override;
    void Describe(platform::Fields& f) override;

private:
    // Fades from the colour shown now to `targetColor` over `_colorFadeTime`.
    platform::Routine LerpColor(platform::Color targetColor);

    ActivationTargets _activatableTargets;
    platform::Ref<platform::Renderer> _indicatorRenderer;
    platform::Color _activateColor{0.3f, 1, 0.55f, 1};
    float _colorFadeTime = 0.5f;
    platform::Color _startColor{1, 1, 1, 1};
    platform::MaterialPropertyBlock _propertyBlock;
};

}  // namespace Obstacles
