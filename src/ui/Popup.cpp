/*
 * Animates the scale of a UI element on unscaled time after it is enabled. OnEnable sets the
 * starting scale and rewinds the spring; Update then runs the spring if overshoot is positive, and
 * otherwise, or once the spring is over, eases towards needScale.
 */
#include "ui/Popup.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Fields.h"
#include "platform/core/Time.h"
#include "platform/scene/Registry.h"
#include "platform/scene/Validation.h"
#include "platform/ui/RectTransform.h"

namespace {
// Share of the remaining gap closed per second of real time.
constexpr float kApproachPerSecond = 10;
// Closer than this to the target the scale is left alone.
constexpr float kSettled = 0.001f;
}  // namespace

float Popup::BackEaseOut(float t, float overshoot) {
    // Shifts t to -1..0, where the cubic ends at exactly 1. With overshoot 1.7 and t = 0.5, the
    // shifted value is -0.5 and the result is 1 + 0.25 * (2.7 * -0.5 + 1.7) = 1.0875.
    t = std::clamp(t, 0.0f, 1.0f) - 1;
    return 1 + t * t * ((overshoot + 1) * t + overshoot);
}

void Popup::OnEnable() {
    if (auto* rt = rectTransform.get()) rt->transform().SetLocalScale({startScale, startScale, 1});
    springElapsed_ = 0;
    springFrom_ = startScale;
}

void Popup::Update() {
    auto* rt = rectTransform.get();
    if (!rt) return;
    platform::Transform& t = rt->transform();
    const platform::Vector3 s = t.localScale();
    // The frame that passes springSeconds is clamped to the curve's end, so it lands on needScale.
    // Later frames fall through to the easing below, which follows any new target.
    if (overshoot > 0 && springElapsed_ < springSeconds) {
        springElapsed_ += platform::Time::unscaledDeltaTime;
        const float e = BackEaseOut(springElapsed_ / std::max(springSeconds, 1e-3f), overshoot);
        const float k = springFrom_ + (needScale - springFrom_) * e;
        t.SetLocalScale({k, k, 1});
        return;
    }
    if (std::abs(s.x - needScale) <= kSettled) return;
    // A 0.02 s frame closes a fifth of the gap, taking 0.5 to 0.6 for a target of 1. The clamp
    // makes frames of 0.1 s or longer land on the target instead of passing it.
    const float k = std::clamp(platform::Time::unscaledDeltaTime * kApproachPerSecond, 0.0f, 1.0f);
    t.SetLocalScale(
        {s.x + (needScale - s.x) * k, s.y + (needScale - s.y) * k, s.z + (1 - s.z) * k});
}

void Popup::Validate(platform::ValidationReport& report) {
    if (!rectTransform) report.Problem("rectTransform", "the pop-up needs the element it scales");
    if (overshoot < 0 || overshoot > 5) report.Problem("overshoot", "must be within 0..5");
    if (springSeconds <= 0) report.Problem("springSeconds", "must be greater than 0");
}

void Popup::Describe(platform::Fields& f) {
    f("rectTransform", rectTransform)("startScale", startScale)("needScale", needScale)(
        "overshoot", overshoot)("springSeconds", springSeconds);
}

GLOOP_REGISTER(Popup, "Popup");
