/*
 * Holds a number within a range and lets the pointer move it. Presses and drags become a fraction
 * of the slider's screen width, then a value; SetValue clamps it, stores it, moves the visuals and
 * raises onValueChanged. UpdateVisuals turns the value back into a fraction for the fill and
 * handle anchors.
 */
#include "platform/ui/Slider.h"

#include <algorithm>
#include <cmath>

#include "platform/scene/Registry.h"
#include "platform/scene/Validation.h"

namespace platform::ui {

GLOOP_REGISTER(Slider, "UI.Slider");

void Slider::Describe(Fields& f) {
    Selectable::Describe(f);
    f("minValue", minValue)("maxValue", maxValue)("wholeNumbers", wholeNumbers)("value", value_)(
        "fillRect", fillRect)("handleRect", handleRect)("onValueChanged", onValueChanged);
}

void Slider::Validate(ValidationReport& report) {
    if (maxValue < minValue) report.Problem("maxValue", "is below minValue");
    onValueChanged.Validate(report, "onValueChanged");
}

float Slider::Clamp(float v) const {
    // Ordered because std::clamp is undefined when the low bound exceeds the high one.
    const float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
    v = std::clamp(v, lo, hi);
    return wholeNumbers ? std::round(v) : v;
}

void Slider::SetValue(float v) {
    v = Clamp(v);
    // Compared after rounding, so with wholeNumbers a drag from 3.2 to 3.4 raises nothing.
    if (v == value_) return;
    value_ = v;
    UpdateVisuals();
    onValueChanged.Invoke(v);
}

float Slider::normalizedValue() const {
    if (maxValue == minValue) return 0;
    return (value_ - minValue) / (maxValue - minValue);
}

void Slider::SetNormalizedValue(float t) {
    SetValue(minValue + (maxValue - minValue) * std::clamp(t, 0.0f, 1.0f));
}

void Slider::SetFromPointer(const Vector2& position) {
    auto* r = GetComponent<RectTransform>();
    if (!r) return;
    const Rect area = r->GetWorldRect();
    if (area.width <= 0) return;
    // With the area at x 100 and 200 wide, a pointer at 150 gives 0.25, or 12.5 in a range of 10
    // to 20. Positions past either end are clamped.
    SetNormalizedValue((position.x - area.x) / area.width);
}

void Slider::OnPointerDown(const PointerEventData& data) {
    Selectable::OnPointerDown(data);
    if (IsInteractable()) SetFromPointer(data.position);
}

void Slider::OnDrag(const PointerEventData& data) {
    if (IsInteractable()) SetFromPointer(data.position);
}

void Slider::LateUpdate() {
    Selectable::LateUpdate();
    UpdateVisuals();
}

void Slider::UpdateVisuals() {
    const float t = normalizedValue();
    if (RectTransform* fill = fillRect.get()) {
        fill->anchorMin.x = 0;
        fill->anchorMax.x = t;
    }
    if (RectTransform* handle = handleRect.get()) {
        // Equal anchors leave no span, so the handle's width comes from its sizeDelta alone.
        handle->anchorMin.x = t;
        handle->anchorMax.x = t;
    }
}

}  // namespace platform::ui
