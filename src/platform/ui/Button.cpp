/*
 * Turns a pointer click or a call to Press() into onClick; a pointer click raises onAnyClick
 * first, which a press from code does not.
 */
#include "platform/ui/Button.h"

#include "platform/scene/Registry.h"
#include "platform/scene/Validation.h"

namespace platform::ui {

GLOOP_REGISTER(Button, "UI.Button");

void ReportCallProblem(ValidationReport& report, const std::string& field,
                       const std::string& message) {
    report.Problem(field, message);
}

void Button::Describe(Fields& f) {
    Selectable::Describe(f);
    f("onClick", onClick);
}

void Button::Validate(ValidationReport& report) {
    onClick.Validate(report, "onClick");
}

void Button::OnPointerClick(const PointerEventData&) {
    if (IsInteractable()) onAnyClick.Invoke(this);
    // Press() tests IsInteractable() again, so a button switched off by an onAnyClick handler
    // stays silent.
    Press();
}

void Button::Press() {
    if (!IsInteractable()) return;
    onClick.Invoke();
}

}  // namespace platform::ui
