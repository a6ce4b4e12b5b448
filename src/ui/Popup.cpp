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

void Popup::OnEnable() {
    if (auto* rt = rectTransform.get()) rt->transform().SetLocalScale({startScale, startScale, 1});
}

void Popup::Update() {
    auto* rt = rectTransform.get();
    if (!rt) return;
    platform::Transform& t = rt->transform();
    const platform::Vector3 s = t.localScale();
    if (std::abs(s.x - needScale) <= kSettled) return;
    const float k = std::clamp(platform::Time::unscaledDeltaTime * kApproachPerSecond, 0.0f, 1.0f);
    t.SetLocalScale(
        {s.x + (needScale - s.x) * k, s.y + (needScale - s.y) * k, s.z + (1 - s.z) * k});
}

void Popup::Validate(platform::ValidationReport& report) {
    if (!rectTransform) report.Problem("rectTransform", "the pop-up needs the element it scales");
}

void Popup::Describe(platform::Fields& f) {
    f("rectTransform", rectTransform)("startScale", startScale)("needScale", needScale);
}

GLOOP_REGISTER(Popup, "Popup");
