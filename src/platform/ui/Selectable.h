#pragma once
// Base of the widgets the pointer works: button, toggle, slider, input field.
// The event system hands it presses, drags, releases and clicks; it tints
// its target graphic by state (normal, pressed, disabled).

#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/PointerEventData.h"

namespace platform::ui {

class Selectable : public Behaviour {
public:
    // Every click the pointer gives a button or a toggle that takes it (the
    // UI tick listens here); presses made by code are not clicks.
    static inline Event<Selectable*> onAnyClick;
    static void ResetStatics() { onAnyClick.Clear(); }

    bool interactable = true;
    // Defaults to the graphic on the same object.
    Ref<Graphic> targetGraphic;
    Color normalColor{1, 1, 1, 1};
    Color pressedColor{0.78f, 0.78f, 0.78f, 1};
    Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};

    void Describe(Fields& f) override;
    void Awake() override;
    void OnDisable() override;
    void LateUpdate() override;

    // Interactable, active and enabled.
    bool IsInteractable() const;
    // Held down by the pointer, and the pointer still over it (the pressed look).
    bool isPressed() const { return pressed_ && pointerInside_; }
    Color currentTint() const;

    virtual void OnPointerDown(const PointerEventData&) { pressed_ = pointerInside_ = true; }
    virtual void OnPointerUp(const PointerEventData&) { pressed_ = false; }
    virtual void OnDrag(const PointerEventData&) {}
    virtual void OnPointerClick(const PointerEventData&) {}
    // Another widget took the pointer while this one was selected.
    virtual void OnDeselect() {}
    // While held: whether the pointer is over this widget now.
    void SetPointerInside(bool inside) { pointerInside_ = inside; }

protected:
    void ApplyTint();

private:
    bool pressed_ = false;
    bool pointerInside_ = false;
};

}  // namespace platform::ui
