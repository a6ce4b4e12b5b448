/*
 * Relays an on/off signal to a list of targets and shows it by fading one renderer's colour. The
 * property block is the state the methods share: Start fills it from the renderer and the
 * material, and a fade takes its first colour from it, then writes the changing colour back and
 * hands the block to the renderer. Start has to run before the first signal, because it records
 * the colour that Deactivate fades back to.
 */
#include "obstacles/LaserReceiver.h"

#include <algorithm>

#include "platform/core/Fields.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/physics/Collider.h"
#include "platform/render/Renderer.h"
#include "platform/scene/Registry.h"
#include "platform/scene/Validation.h"

namespace Obstacles {

namespace {
platform::Color Lerp(const platform::Color& a, const platform::Color& b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t,
            a.a + (b.a - a.a) * t};
}
}  // namespace

void LaserReceiver::Start() {
    _propertyBlock = {};
    platform::Renderer* r = _indicatorRenderer.get();
    if (!r) return;
    // The resting colour comes from the material, not from the renderer's block. Without a
    // material, `_startColor` keeps its white default.
    if (const platform::Material* m = r->sharedMaterial())
        _startColor = m->GetColor(COLOR_PARAM_NAME);
    // Read before the colour is put in: the other way round, the read could replace the colour
    // just set.
    r->GetPropertyBlock(_propertyBlock);
    // Written to the renderer by the first fade.
    _propertyBlock.SetColor(COLOR_PARAM_NAME, _startColor);
}

void LaserReceiver::Activate() {
    ForEachTarget<IActivatable>(_activatableTargets, [](IActivatable& t) { t.Activate(); });
    // A fade still running is stopped first, or two routines would write different colours to the
    // same block in turn.
    StopAllRoutines();
    StartRoutine(LerpColor(_activateColor));
}

void LaserReceiver::Deactivate() {
    ForEachTarget<IActivatable>(_activatableTargets, [](IActivatable& t) { t.Deactivate(); });
    StopAllRoutines();
    StartRoutine(LerpColor(_startColor));
}

platform::Routine LaserReceiver::LerpColor(platform::Color targetColor) {
    float t = 0;
    // Taken once from the block, so a fade cut short hands over its half-way colour and the next
    // one starts there without a jump.
    const platform::Color from = _propertyBlock.GetColor(COLOR_PARAM_NAME);
    while (t < 1) {
        // No fade time: straight to the colour.
        t = _colorFadeTime > 0 ? t + platform::Time::deltaTime / _colorFadeTime : 1;
        // The last step can carry t past 1, for example from 0.9 to 1.1. The clamp makes that
        // frame land on the target colour instead of beyond it.
        _propertyBlock.SetColor(COLOR_PARAM_NAME,
                                Lerp(from, targetColor, std::clamp(t, 0.0f, 1.0f)));
        if (platform::Renderer* r = _indicatorRenderer.get()) r->SetPropertyBlock(_propertyBlock);
        co_await platform::NextFrame{};
    }
}

void LaserReceiver::Validate(platform::ValidationReport& report) {
    RequireInterfaceAttribute<IActivatable>::Check(report, "_activatableTargets",
                                                   _activatableTargets, "IActivatable");
    if (!_indicatorRenderer)
        report.Problem("_indicatorRenderer", "a receiver needs the indicator it lights");
    // Beams find a receiver by the collider they hit, on the receiver's own
    // object, and pass through triggers.
    bool solid = false;
    for (const platform::Collider* c : gameObject()->GetComponents<platform::Collider>())
        solid = solid || !c->isTrigger;
    if (!solid) report.Problem("", "a receiver needs a solid collider of its own for beams to hit");
}

void LaserReceiver::Describe(platform::Fields& f) {
    f("_activatableTargets", _activatableTargets)("_indicatorRenderer", _indicatorRenderer)(
        "_activateColor", _activateColor)("_colorFadeTime", _colorFadeTime);
}

GLOOP_REGISTER(LaserReceiver, "Obstacles.LaserReceiver");

}  // namespace Obstacles
