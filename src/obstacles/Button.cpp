/*
 * Both buttons press through Triggered, which sets the flag, shows the press and switches the
 * targets on. The plain button never clears that flag, so it works once. The held one decides anew
 * with each physics step: FixedUpdate clears _inTrigger, the trigger callbacks set it again, and
 * Update releases the button when none did.
 */
#include "obstacles/Button.h"

#include "game/GameFeedback.h"
#include "platform/anim/Animator.h"
#include "platform/core/Fields.h"
#include "platform/core/Log.h"
#include "platform/render/Renderer.h"
#include "platform/scene/Registry.h"

namespace Obstacles {

void Button::Start() {
    _activateParamID = platform::Animator::StringToHash("activate");
    // Starts from the block already on the slot, so ShowColor changes the colour and leaves other
    // overrides there.
    if (platform::Renderer* r = _renderer.get())
        r->GetPropertyBlock(_propertyBlock, _changeMaterialIndex);
    ShowColor(_deactivatedColor);
}

void Button::ShowColor(const platform::Color& color) {
    platform::Renderer* r = _renderer.get();
    if (!r) return;
    _propertyBlock.SetColor(colorPropertyName, color);
    r->SetPropertyBlock(_propertyBlock, _changeMaterialIndex);
}

bool Button::Triggered(platform::Collider*) {
    if (_activated) return false;
    // Set before the targets are called, so a target that leads back here cannot press the button
    // again.
    _activated = true;
    if (platform::Animator* a = _animator.get()) a->SetBool(_activateParamID, true);
    ShowColor(_activatedColor);
    GameFeedback::Raise(FeedbackKind::ButtonPressed, transform().position());
    ForEachTarget<IActivatable>(_activatableTargets, [](IActivatable& t) { t.Activate(); });
    return true;
}

void Button::Validate(platform::ValidationReport& report) {
    RequireInterfaceAttribute<IActivatable>::Check(report, "_activatableTargets",
                                                   _activatableTargets, "IActivatable");
    if (_activatableTargets.empty())
        report.Problem("_activatableTargets", "a button needs something to switch");
}

void Button::Describe(platform::Fields& f) {
    f("_activatableTargets", _activatableTargets)("_animator", _animator)("_renderer", _renderer)(
        "_changeMaterialIndex", _changeMaterialIndex)("_activatedColor", _activatedColor)(
        "_deactivatedColor", _deactivatedColor);
}

void HeldButton::OnTriggerEnter(platform::Collider* other) {
    // The step something arrives in counts as one it stayed in.
    _inTrigger = true;
    Button::OnTriggerEnter(other);
}

void HeldButton::Update() {
    // A frame with no physics step before it finds the flag as the last step left it, so a resting
    // box still holds the button.
    if (!_inTrigger && _activated) ExitTriggered();
}

void HeldButton::ExitTriggered() {
    platform::Log::Info("EXIT");
    // Clears the way for the next press, which needs a new enter: staying inside only sets
    // _inTrigger.
    _activated = false;
    if (platform::Animator* a = _animator.get()) a->SetBool(_activateParamID, false);
    ShowColor(_deactivatedColor);
    ForEachTarget<IActivatable>(_activatableTargets, [](IActivatable& t) { t.Deactivate(); });
}

GLOOP_REGISTER(Button, "Obstacles.Button");
GLOOP_REGISTER(HeldButton, "Obstacles.HeldButton");

}  // namespace Obstacles
