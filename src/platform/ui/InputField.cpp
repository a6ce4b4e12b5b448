/*
 * Keeps a line of UTF-8 text and a focus flag. AppendText and Backspace work only while focused
 * and go through SetText, which applies the limit and raises onValueChanged. A click starts an
 * edit; deselecting or disabling ends it through DeactivateInputField. LateUpdate copies the text
 * to the display objects.
 */
#include "platform/ui/InputField.h"

#include "platform/scene/Registry.h"
#include "platform/scene/Validation.h"

namespace platform::ui {

GLOOP_REGISTER(InputField, "UI.InputField");

void InputField::Describe(Fields& f) {
    Selectable::Describe(f);
    f("text", text_)("textComponent", textComponent)("placeholder", placeholder)(
        "characterLimit", characterLimit)("onValueChanged", onValueChanged)("onEndEdit", onEndEdit);
}

void InputField::Validate(ValidationReport& report) {
    if (characterLimit < 0) report.Problem("characterLimit", "may not be negative");
    onValueChanged.Validate(report, "onValueChanged");
    onEndEdit.Validate(report, "onEndEdit");
}

void InputField::SetText(std::string value) {
    if (characterLimit > 0 && static_cast<int>(value.size()) > characterLimit) {
        // Cut on a character boundary: drop trailing continuation bytes.
        size_t n = static_cast<size_t>(characterLimit);
        // value[n] is the first byte cut off; a continuation byte there means the cut splits a
        // character. With limit 4, "abcé" (5 bytes) steps back to 3 and leaves "abc".
        while (n > 0 && (static_cast<unsigned char>(value[n]) & 0xC0) == 0x80)
            --n;
        value.resize(n);
    }
    // Compared after the cut, so typing at the limit raises nothing.
    if (value == text_) return;
    text_ = std::move(value);
    onValueChanged.Invoke(text_);
}

void InputField::AppendText(const std::string& utf8) {
    if (focused_) SetText(text_ + utf8);
}

void InputField::Backspace() {
    if (!focused_ || text_.empty()) return;
    size_t n = text_.size() - 1;
    while (n > 0 && (static_cast<unsigned char>(text_[n]) & 0xC0) == 0x80)
        --n;
    SetText(text_.substr(0, n));
}

void InputField::ActivateInputField() {
    if (IsInteractable()) focused_ = true;
}

void InputField::DeactivateInputField() {
    if (!focused_) return;
    // Cleared before the event, so a listener that calls back in here does not raise onEndEdit
    // twice.
    focused_ = false;
    onEndEdit.Invoke(text_);
}

void InputField::OnPointerClick(const PointerEventData&) {
    ActivateInputField();
}

void InputField::OnDeselect() {
    DeactivateInputField();
}

void InputField::OnDisable() {
    Selectable::OnDisable();
    DeactivateInputField();
}

void InputField::LateUpdate() {
    Selectable::LateUpdate();
    if (Text* t = textComponent.get()) t->text = text_;
    if (Graphic* p = placeholder.get()) p->SetTint({1, 1, 1, text_.empty() ? 1.0f : 0.0f});
}

}  // namespace platform::ui
