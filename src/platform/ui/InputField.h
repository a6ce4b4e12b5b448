#pragma once
// A one-line text entry. A click focuses it; typed text arrives through the
// event system while it is focused; submitting or pressing elsewhere ends
// the edit and raises onEndEdit with the text.

#include <string>

#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiEvent.h"

namespace platform::ui {

class InputField : public Selectable {
public:
    // Shows the text.
    Ref<Text> textComponent;
    // Shown while the text is empty.
    Ref<Graphic> placeholder;
    // 0: no limit. Counted in bytes of UTF-8 text entered.
    int characterLimit = 0;
    UiEvent<std::string> onValueChanged;
    UiEvent<std::string> onEndEdit;

    void Describe(Fields& f) override;
    void Validate(ValidationReport& report) override;
    void LateUpdate() override;
    void OnDisable() override;
    void OnPointerClick(const PointerEventData& data) override;
    void OnDeselect() override;

    const std::string& text() const { return text_; }
    // Raises onValueChanged when the text changes.
    void SetText(std::string value);
    bool isFocused() const { return focused_; }
    void ActivateInputField();
    // Ends the edit: raises onEndEdit when it was focused.
    void DeactivateInputField();

    // Typing while focused.
    void AppendText(const std::string& utf8);
    void Backspace();

private:
    std::string text_;
    bool focused_ = false;
};

}  // namespace platform::ui
