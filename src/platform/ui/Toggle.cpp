/*
 * Holds a flag that clicks flip through SetIsOn, which raises the event on a real change alone.
 * LateUpdate derives the graphic's alpha from the flag, so a change made without notifying shows
 * as well.
 */
#include "platform/ui/Toggle.h"

#include "platform/scene/Registry.h"

namespace platform::ui {

GLOOP_REGISTER(Toggle, "UI.Toggle");

void Toggle::Describe(Fields& f) {
    Selectable::Describe(f);
    f("isOn", isOn_)("graphic", graphic)("onValueChanged", onValueChanged);
}

void Toggle::Validate(ValidationReport& report) {
    onValueChanged.Validate(report, "onValueChanged");
}

void Toggle::LateUpdate() {
    Selectable::LateUpdate();
    if (Graphic* g = graphic.get()) g->SetTint({1, 1, 1, isOn_ ? 1.0f : 0.0f});
}

void Toggle::OnPointerClick(const PointerEventData&) {
    if (!IsInteractable()) return;
    onAnyClick.Invoke(this);
    SetIsOn(!isOn_);
}

void Toggle::SetIsOn(bool value) {
    if (value == isOn_) return;
    isOn_ = value;
    onValueChanged.Invoke(value);
}

}  // namespace platform::ui
