/*
 * Turns pointer states into calls on widgets. Process() finds the widget under a press through
 * RaycastAll() and WidgetUnder(), remembers it in pressed_ for drags and the release, and in
 * selected_ for typing. Both are Refs and are checked before use. Several event systems may be
 * enabled at once; they share one list, whose last live entry is the current one.
 */
#include "platform/ui/EventSystem.h"

#include <algorithm>

#include "platform/core/CallGuard.h"
#include "platform/core/World.h"
#include "platform/input/Pointer.h"
#include "platform/scene/Registry.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Selectable.h"

namespace platform::ui {

GLOOP_REGISTER(EventSystem, "UI.EventSystem");

namespace {
std::vector<Ref<EventSystem>>& Enabled() {
    static std::vector<Ref<EventSystem>> list;
    return list;
}
}  // namespace

void EventSystem::OnEnable() {
    Enabled().push_back(this);
}

void EventSystem::OnDisable() {
    auto& l = Enabled();
    std::erase_if(l, [this](const Ref<EventSystem>& r) { return !r || r.get() == this; });
    // Ends a press in progress with a release but no click, so the widget is not left looking
    // pressed.
    if (Selectable* s = pressed_.get())
        CallGuarded(s, "OnPointerUp", [&] { s->OnPointerUp(data_); });
    pressed_.reset();
    wasHeld_ = false;
}

EventSystem* EventSystem::current() {
    auto& l = Enabled();
    // Dropping dead entries first makes back() a live event system.
    std::erase_if(l, [](const Ref<EventSystem>& r) { return !r; });
    return l.empty() ? nullptr : l.back().get();
}

void EventSystem::RaycastAll(const PointerEventData& eventData,
                             std::vector<RaycastResult>& results) const {
    if (!World::Exists()) return;
    std::vector<GraphicRaycaster*> casters;
    for (GraphicRaycaster* g : World::Get().FindObjectsOfType<GraphicRaycaster>())
        if (g->isActiveAndEnabled() && g->canvas()) casters.push_back(g);
    // The canvas drawn last is on top: higher order first, later created first.
    std::reverse(casters.begin(), casters.end());
    // The stable sort keeps the reversed order among equals: A(0), B(1), C(0) in creation order
    // become B, C, A.
    std::stable_sort(casters.begin(), casters.end(), [](auto* a, auto* b) {
        return a->canvas()->sortingOrder > b->canvas()->sortingOrder;
    });
    for (GraphicRaycaster* g : casters)
        g->Raycast(eventData, results);
}

bool EventSystem::IsPointerOverGameObject() const {
    PointerEventData probe(const_cast<EventSystem*>(this));
    probe.position = Pointer::position();
    std::vector<RaycastResult> hits;
    RaycastAll(probe, hits);
    return !hits.empty();
}

Selectable* EventSystem::WidgetUnder(const Vector2& position) const {
    PointerEventData probe(const_cast<EventSystem*>(this));
    probe.position = position;
    std::vector<RaycastResult> hits;
    RaycastAll(probe, hits);
    // Only the topmost hit counts: a panel over a button shields it.
    if (hits.empty() || !hits.front().gameObject) return nullptr;
    // The hit graphic may be a child of the widget, such as a label on a button, hence the search
    // through the parents.
    return hits.front().gameObject->GetComponentInParent<Selectable>();
}

void EventSystem::Update() {
    // With two in the scenes (one kept across loads), only the current one
    // handles the pointer, so no click lands twice.
    if (current() != this) return;
    const PointerState& p = Pointer::state();
    Process(p.down, p.held, p.up, p.position);
}

void EventSystem::Process(bool down, bool held, bool up, const Vector2& position) {
    // The delta needs the previous position, so it is taken before that is overwritten.
    data_.delta = position - data_.position;
    data_.position = position;

    if (down) {
        data_.pressPosition = position;
        Selectable* target = WidgetUnder(position);
        // A press on a disabled widget counts as a press on nothing: it still deselects the old
        // widget.
        if (target && !target->IsInteractable()) target = nullptr;
        if (Selectable* old = selected_.get(); old && old != target) old->OnDeselect();
        selected_ = target;
        pressed_ = target;
        data_.pointerPress = target ? target->gameObject() : nullptr;
        if (target) CallGuarded(target, "OnPointerDown", [&] { target->OnPointerDown(data_); });
    } else if (held && wasHeld_) {
        // The frame of the press itself sends no drag, and neither does a pointer that stays
        // still.
        if (Selectable* s = pressed_.get(); s && data_.delta != Vector2(0, 0)) {
            CallGuarded(s, "OnDrag", [&] { s->OnDrag(data_); });
            s->SetPointerInside(WidgetUnder(position) == s);
        }
    }

    // Not an else branch: a press and release within one frame must still give both calls and the
    // click.
    if (up) {
        Selectable* s = pressed_.get();
        // Cleared before the callbacks, so a handler that disables this event system does not
        // cause a second OnPointerUp.
        pressed_.reset();
        data_.pointerPress.reset();
        // A widget's call that throws ends that call: the release still
        // counts, and so does the click.
        if (s) {
            CallGuarded(s, "OnPointerUp", [&] { s->OnPointerUp(data_); });
            // Checked after OnPointerUp, so a widget that this call moved away or switched off
            // gets no click.
            if (WidgetUnder(position) == s && s->IsInteractable())
                CallGuarded(s, "OnPointerClick", [&] { s->OnPointerClick(data_); });
        }
    }
    wasHeld_ = held && !up;
}

void EventSystem::SendText(const std::string& utf8) {
    // The cast yields null when nothing is selected or the selection is no input field; the text
    // is then dropped.
    if (auto* f = dynamic_cast<InputField*>(selected_.get())) f->AppendText(utf8);
}

void EventSystem::SendBackspace() {
    if (auto* f = dynamic_cast<InputField*>(selected_.get())) f->Backspace();
}

void EventSystem::SendSubmit() {
    if (auto* f = dynamic_cast<InputField*>(selected_.get())) f->DeactivateInputField();
}

}  // namespace platform::ui
