#pragma once
// Turns the primary pointer into widget events. Each frame it reads
// Pointer::state(): a press goes to the widget under the topmost UI hit, a
// drag to the widget that was pressed, and a release on that same widget
// is a click. A release anywhere else clicks nothing. Only the current
// event system handles the pointer.

#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/ui/GraphicRaycaster.h"
#include "platform/ui/PointerEventData.h"

namespace platform::ui {

class Selectable;

class EventSystem : public Behaviour {
public:
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

    // The event system of the running scene (the last one enabled).
    static EventSystem* current();

    // Every active UI ray caster, canvases on top first, topmost hit first.
    void RaycastAll(const PointerEventData& eventData, std::vector<RaycastResult>& results) const;
    // Whether the pointer is over a raycast target of any canvas.
    bool IsPointerOverGameObject() const;

    // Processes one pointer state (Update passes the frame's).
    void Process(bool down, bool held, bool up, const Vector2& position);

    Selectable* pressed() const { return pressed_.get(); }
    // The widget that took the last press (an input field keeps typing focus).
    Selectable* selected() const { return selected_.get(); }

    // Typing from the window, for the focused input field.
    void SendText(const std::string& utf8);
    void SendBackspace();
    void SendSubmit();

private:
    Selectable* WidgetUnder(const Vector2& position) const;

    PointerEventData data_{this};
    Ref<Selectable> pressed_;
    Ref<Selectable> selected_;
    bool wasHeld_ = false;
};

}  // namespace platform::ui
