#pragma once
// An on/off switch: each click flips it; its check mark shows when on.

#include "platform/ui/Selectable.h"
#include "platform/ui/UiEvent.h"

namespace platform::ui {

class Toggle : public Selectable {
public:
    // The check mark, hidden while off.
    Ref<Graphic> graphic;
    UiEvent<bool> onValueChanged;

    void Describe(Fields& f) override;
    void Validate(ValidationReport& report) override;
    void LateUpdate() override;
    void OnPointerClick(const PointerEventData& data) override;

    bool isOn() const { return isOn_; }
    // Raises onValueChanged when the value changes.
    void SetIsOn(bool value);
    void SetIsOnWithoutNotify(bool value) { isOn_ = value; }

private:
    bool isOn_ = true;
};

}  // namespace platform::ui
