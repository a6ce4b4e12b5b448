/*
 * Sets the scale each frame from the authored scale and the time since Awake, never from the
 * current scale, so errors do not build up.
 */
#include "fx/Pulse.h"

#include <cmath>
#include <numbers>

#include <fmt/format.h>

#include "platform/core/Fields.h"
#include "platform/core/Time.h"
#include "platform/scene/Registry.h"
#include "platform/scene/Validation.h"

namespace fx {

using platform::Time;

void Pulse::Awake() {
    authored_ = transform().localScale();
    started_ = Time::unscaledTime;
}

void Pulse::OnDisable() {
    // Leaves the object at its authored size, not at whatever point of the swing it had reached.
    transform().SetLocalScale(authored_);
}

float Pulse::FactorAt(double seconds) const {
    // At 0.8 breaths per second the first peak comes at 0.3125 s, with a factor of 1.06.
    const double phase = 2 * std::numbers::pi * frequency * seconds;
    return 1 + amplitude * static_cast<float>(std::sin(phase));
}

void Pulse::Update() {
    transform().SetLocalScale(authored_ * FactorAt(Time::unscaledTime - started_));
}

void Pulse::Describe(platform::Fields& f) {
    f("amplitude", amplitude)("frequency", frequency);
}

void Pulse::Validate(platform::ValidationReport& report) {
    // Below 1 keeps the factor above zero. The negated form also reports NaN.
    if (!(amplitude >= 0 && amplitude < 1))
        report.Problem(
            "amplitude",
            fmt::format("a pulse swings by a fraction from 0 to below 1, not {}", amplitude));
    if (!(frequency >= 0)) report.Problem("frequency", "a frequency cannot be negative");
}

GLOOP_REGISTER(Pulse, "fx.Pulse");

}  // namespace fx
