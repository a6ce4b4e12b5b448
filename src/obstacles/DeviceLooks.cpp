/*
 * Two display helpers that read a device and never change its state. The gauge polls its valve
 * each frame and redraws when the progress differs from what it last showed; the unlock effect
 * waits for its lock's event and places an instance of its template there.
 */
#include "obstacles/DeviceLooks.h"

#include <algorithm>

#include "obstacles/Lock.h"
#include "obstacles/Valve.h"
#include "platform/core/Fields.h"
#include "platform/core/Transform.h"
#include "platform/scene/Registry.h"
#include "platform/scene/SceneBuilder.h"
#include "platform/scene/Validation.h"

namespace Obstacles {

// Update redraws on a change alone, and progress_ already starts at 0, so without this a valve
// resting at 0 would leave the fill at its authored size.
void ValveGauge::Start() { Show(0); }

void ValveGauge::Update() {
    // Most frames the valve stands still: leave the fill's transform alone.
    if (const Valve* valve = _valve.get(); valve && valve->progress() != progress_)
        Show(valve->progress());
}

void ValveGauge::Show(float progress) {
    progress_ = std::clamp(progress, 0.0f, 1.0f);
    platform::Transform* fill = _fill.get();
    if (!fill) return;
    platform::Vector3 scale = fill->localScale(), position = fill->localPosition();
    scale.x = _length * progress_;
    // With _length 2 and progress 0.25 the x scale is 0.5 and the centre sits at -1 + 0.25 =
    // -0.75. A fill one unit wide then spans -1 to -0.5, so its left end stays put.
    position.x = -0.5f * _length + 0.5f * scale.x;  // grows from the left end
    fill->SetLocalScale(scale);
    fill->SetLocalPosition(position);
}

void ValveGauge::Validate(platform::ValidationReport& report) {
    if (!_valve) report.Problem("_valve", "a gauge needs the valve it shows");
    if (!_fill) report.Problem("_fill", "a gauge needs its fill");
    // Written as a negated test so that a NaN length is reported too.
    if (!(_length > 0)) report.Problem("_length", "must be greater than 0");
}

void ValveGauge::Describe(platform::Fields& f) {
    f("_valve", _valve)("_fill", _fill)("_length", _length);
}

GLOOP_REGISTER(ValveGauge, "Obstacles.ValveGauge");

void UnlockEffect::OnEnable() {
    if (Lock* lock = _lock.get()) lock->OnUnlocked.Add(this, &UnlockEffect::Unlocked);
}

void UnlockEffect::OnDisable() {
    // Must name the same object and method as the Add in OnEnable, so that enabling again does not
    // leave two subscriptions and two bursts.
    if (Lock* lock = _lock.get()) lock->OnUnlocked.Remove(this, &UnlockEffect::Unlocked);
}

void UnlockEffect::Unlocked() {
    Lock* lock = _lock.get();
    if (platform::Template* effect = _effect.get(); effect && lock)
        platform::Instantiate(effect, lock->transform().position(), platform::IdentityRotation());
}

void UnlockEffect::Validate(platform::ValidationReport& report) {
    if (!_lock) report.Problem("_lock", "the effect needs the lock it shows");
    if (!_effect) report.Problem("_effect", "the effect needs its template");
}

void UnlockEffect::Describe(platform::Fields& f) { f("_lock", _lock)("_effect", _effect); }

GLOOP_REGISTER(UnlockEffect, "Obstacles.UnlockEffect");

}  // namespace Obstacles
