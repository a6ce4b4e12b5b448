#pragma once
// A button pressed once by anything reaching its trigger: it switches its
// targets on for good, plays its press and turns from red to green.

#include "obstacles/ActivationTargets.h"
#include "obstacles/ObstacleContracts.h"
#include "platform/core/Math.h"
#include "platform/render/Material.h"

namespace platform {
class Animator;
class Renderer;
}  // namespace platform

namespace Obstacles {

class Button : public platform::Behaviour {
public:
    static constexpr const char* colorPropertyName = "_BaseColor";

    // True when this call pressed the button.
    virtual bool Triggered(platform::Collider* other);
    bool activated() const { return _activated; }

    void Start() override;
    void OnTriggerEnter(platform::Collider* other) override { Triggered(other); }
    void Validate(platform::ValidationReport& report) override;
    void Describe(platform::Fields& f) override;

protected:
    // Shows pressed (green) or released (red) on the renderer's slot.
    void ShowColor(const platform::Color& color);

    ActivationTargets _activatableTargets;
    platform::Ref<platform::Animator> _animator;
    platform::Ref<platform::Renderer> _renderer;
    int _changeMaterialIndex = 0;
    platform::Color _activatedColor{106 / 255.0f, 233 / 255.0f, 76 / 255.0f, 1};
    platform::Color _deactivatedColor{219 / 255.0f, 67 / 255.0f, 67 / 255.0f, 1};
    bool _activated = false;
    int _activateParamID = 0;
    platform::MaterialPropertyBlock _propertyBlock;
};

// Pressed only while something rests on it: a box left on it holds it down.
class HeldButton : public Button {
public:
    // Lets go: released look, targets switched off.
    void ExitTriggered();

    void FixedUpdate() override { _inTrigger = false; }
    void OnTriggerEnter(platform::Collider* other) override;
    void OnTriggerStay(platform::Collider*) override { _inTrigger = true; }
    void Update() override;

private:
    // Something was inside during the latest physics step.
    bool _inTrigger = false;
};

}  // namespace Obstacles
