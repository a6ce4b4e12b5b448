#pragma once
// A push button: a press and a release on it is a click.

#include "platform/ui/Selectable.h"
#include "platform/ui/UiEvent.h"

namespace platform::ui {

class Button : public Selectable {
public:
    UiEvent<> onClick;

    void Describe(Fields& f) override;
    void Validate(ValidationReport& report) override;
    void OnPointerClick(const PointerEventData& data) override;
    // Clicks the button from code (ignored when not interactable).
    void Press();
};

}  // namespace platform::ui
