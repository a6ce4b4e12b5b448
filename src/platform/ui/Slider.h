#pragma once
// A left-to-right slider: pressing or dragging on it sets the value from the
// pointer's position across its rectangle. Its fill and handle follow the value.

#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/UiEvent.h"

namespace platform::ui {

class Slider : public Selectable {
public:
    float minValue = 0;
    float maxValue = 1;
    bool wholeNumbers = false;
    // Stretched from the left to the value.
    Ref<RectTransform> fillRect;
    // Anchored at the value.
    Ref<RectTransform> handleRect;
    UiEvent<float> onValueChanged;

    void Describe(Fields& f) override;
    void Validate(ValidationReport& report) override;
    void LateUpdate() override;
    void OnPointerDown(const PointerEventData& data) override;
    void OnDrag(const PointerEventData& data) override;

    float value() const { return value_; }
    // Clamped to min..max (and rounded with wholeNumbers); raises
    // onValueChanged when the value changes.
    void SetValue(float v);
    void SetValueWithoutNotify(float v) { value_ = Clamp(v); }
    float normalizedValue() const;
    void SetNormalizedValue(float t);

private:
    float Clamp(float v) const;
    void SetFromPointer(const Vector2& position);
    void UpdateVisuals();
    float value_ = 0;
};

}  // namespace platform::ui
