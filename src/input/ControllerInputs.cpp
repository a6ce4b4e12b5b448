/*
 * Answers pointer queries behind one gate and drives the tracker and the working plane. Initialize
 * sets the switch from its authored value, enables both helpers and opens the queries; Update then
 * steps the tracker, which calls back into OnMouse for its phases. The switch is static, so
 * GameManager can turn input on and off without holding this behaviour.
 */
#include "input/ControllerInputs.h"

#include "input/RaycastHits.h"
#include "platform/core/Fields.h"
#include "platform/core/Log.h"
#include "platform/core/StaticState.h"
#include "platform/input/Pointer.h"
#include "platform/scene/Registry.h"

namespace input {

void ControllerInputs::Initialize() {
    // Only the starting state: GameManager turns the switch on when play starts and off at an
    // ending.
    enableInputs = _initEnableInputs;
    _screenInputs.Enable(_graphicRaycaster);
    _crossInputs.Enable();
    s_isInited = true;
}

void ControllerInputs::Update() {
    _screenInputs.Update();
}

// The tracker keeps its state; the switch and isInited keep theirs.
void ControllerInputs::OnDisable() {
    _crossInputs.Disable();
}

bool ControllerInputs::Allowed() {
    // Tested before the switch, so a query made too early is logged and not just refused.
    if (!s_isInited) {
        platform::Log::Info("The inputs is not initializated!");
        return false;
    }
    return enableInputs;
}

bool ControllerInputs::OnMouse(MouseType mouseType) {
    if (!Allowed()) return false;
    switch (mouseType) {
        case MouseType::Non:
            return platform::Pointer::GetButton();
        case MouseType::Down:
            return platform::Pointer::GetButtonDown();
        case MouseType::Up:
            return platform::Pointer::GetButtonUp();
    }
    return false;
}

bool ControllerInputs::OnMouse() {
    if (!Allowed()) return false;
    return platform::Pointer::GetButtonDown() || platform::Pointer::GetButton() ||
           platform::Pointer::GetButtonUp();
}

bool ControllerInputs::OnMouse(
    MouseType mouseType, const platform::Ref<platform::ui::GraphicRaycaster>& graphicRaycaster,
    bool ignoreUI) {
    const bool answer = OnMouse(mouseType);
    // Only the press is filtered. A release over a widget must still be reported, or the tracker
    // would keep isClickedDown set after the pointer went up.
    if (answer && mouseType == MouseType::Down && !ignoreUI) return !OnClickUI(graphicRaycaster);
    return answer;
}

bool ControllerInputs::OnMouse(
    const platform::Ref<platform::ui::GraphicRaycaster>& graphicRaycaster, bool ignoreUI) {
    const bool answer = OnMouse();
    // Here every phase is filtered, so a held pointer stops counting while it passes over a
    // widget.
    if (answer && !ignoreUI) return !OnClickUI(graphicRaycaster);
    return answer;
}

bool ControllerInputs::OnClickUI(
    const platform::Ref<platform::ui::GraphicRaycaster>& graphicRaycaster) {
    // Casts anew on each call. An empty ray caster yields no hits, so the pointer then counts as
    // off the UI.
    return !RaycastHits::GetRaycastResults(graphicRaycaster).empty();
}

void ControllerInputs::Describe(platform::Fields& f) {
    f("_graphicRaycaster", _graphicRaycaster)("_initEnableInputs", _initEnableInputs)(
        "_screenInputs", _screenInputs)("_crossInputs", _crossInputs);
}

void ControllerInputs::Reset() {
    enableInputs = false;
    s_isInited = false;
}

static platform::StaticReset s_reset{&ControllerInputs::Reset};
GLOOP_REGISTER(ControllerInputs, "input.ControllerInputs");

}  // namespace input
