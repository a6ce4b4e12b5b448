/*
 * Drives a shake from one clock, elapsed_: Shake sets it to zero, LateUpdate advances it and lays
 * on the offset from OffsetAt, and a routine takes that offset off at the end of the frame.
 * applied_ remembers exactly what was added, so the removal can be repeated without harm.
 */
#include "cameras/CameraShake.h"

#include <cmath>
#include <numbers>

#include "platform/core/Fields.h"
#include "platform/core/Time.h"
#include "platform/scene/Registry.h"
#include "platform/scene/Validation.h"

namespace engine::camera {

using platform::Time;
using platform::Vector2;
using platform::Vector3;

void CameraShake::Shake() {
    elapsed_ = 0;
}

Vector2 CameraShake::OffsetAt(float seconds) const {
    // Written as a negated comparison so that NaN also gives no offset.
    if (!(seconds >= 0) || seconds >= _seconds || _seconds <= 0) return Vector2(0);
    // Eases out to rest; two unrelated rates keep it from reading as a wobble.
    const float left = 1 - seconds / _seconds;
    // Squared falloff: with the defaults, halfway at 0.2 s, the size is 0.18 * 0.5 * 0.5 = 0.045.
    const float size = _amplitude * left * left;
    const float w = 2 * std::numbers::pi_v<float> * _frequency * seconds;
    return Vector2(std::sin(w), std::sin(w * 1.37f + 1.1f)) * size;
}

void CameraShake::LateUpdate() {
    if (!isShaking()) return;
    elapsed_ += Time::unscaledDeltaTime;
    const Vector2 offset = OffsetAt(elapsed_);
    platform::Transform& t = transform();
    // An offset still in place comes off before the next is added, so offsets never pile up.
    TakeOff();
    applied_ = t.right() * offset.x + t.up() * offset.y;
    t.SetPosition(t.position() + applied_);
    // While removing_ is set a removal is already pending, and one is enough because it takes off
    // whatever applied_ then holds.
    if (!removing_) StartRoutine(TakeOffAtEndOfFrame());
}

platform::Routine CameraShake::TakeOffAtEndOfFrame() {
    removing_ = true;
    co_await platform::EndOfFrame{};
    removing_ = false;
    TakeOff();
}

// Subtracts the offset instead of restoring a saved position, so relative moves made by others in
// the meantime are kept.
void CameraShake::TakeOff() {
    if (applied_ == Vector3(0)) return;
    transform().SetPosition(transform().position() - applied_);
    applied_ = Vector3(0);
}

void CameraShake::OnDisable() {
    TakeOff();
    // If the flag stayed set, LateUpdate would start no removal routine for the next shake. The
    // large elapsed_ below ends the current one.
    removing_ = false;
    elapsed_ = 1e9f;
}

void CameraShake::Describe(platform::Fields& f) {
    f("_amplitude", _amplitude)("_seconds", _seconds)("_frequency", _frequency);
}

void CameraShake::Validate(platform::ValidationReport& report) {
    if (!(_amplitude >= 0)) report.Problem("_amplitude", "a shake's size cannot be negative");
    if (!(_seconds > 0)) report.Problem("_seconds", "a shake needs some time");
}

GLOOP_REGISTER(CameraShake, "engine.camera.CameraShake");

}  // namespace engine::camera
