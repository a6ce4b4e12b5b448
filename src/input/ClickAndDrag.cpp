/*
 * Follows one press from down to release, one step per frame. Update handles at most one phase,
 * tested in the order down, up, held, and hands it to Press, Release or Move. Press records the
 * start, Move reports travel beyond the dead zone, and Release ends in a drag end or a click.
 * Enable has to run first, as Update does nothing until then. The flags are static, while the
 * press record belongs to the instance.
 */
#include "input/ClickAndDrag.h"

#include "game/GameManager.h"
#include "input/ControllerInputs.h"
#include "platform/core/Fields.h"
#include "platform/core/StaticState.h"
#include "platform/input/Pointer.h"

namespace input {

platform::Vector3 DragingData::currentPosition() const {
    return platform::Pointer::position3();
}

float DragingData::lengthDrag() const {
    // Straight distance from the press, not the path travelled: 30 pixels out and back gives 0.
    return glm::distance(initPoint, currentPosition());
}

void ClickAndDrag::Enable(const platform::Ref<platform::ui::GraphicRaycaster>& graphicRaycaster) {
    _graphicRaycaster = graphicRaycaster;
    isClickedDown = false;
    s_isClicked = false;
    s_isDragging = false;
    _dragingData = {};
    _isInited = true;
}

void ClickAndDrag::Disable() {
    s_isClicked = false;
    s_isDragging = false;
}

void ClickAndDrag::Update() {
    if (!_isInited) return;
    // Cleared ahead of the playing test, so a click lasts one step even when the level ends right
    // after it.
    s_isClicked = false;
    // A press held when the level stopped stays recorded in isClickedDown.
    if (_justOnLevelPlaying && !GameManager::isPlaying()) return;
    if (ControllerInputs::OnMouse(MouseType::Down, _graphicRaycaster, _ignoreUI)) {
        isClickedDown = true;
        Press();
        return;
    }
    // isClickedDown filters out the release of a press that was never accepted, such as one over
    // the UI with _ignoreUI off.
    if (ControllerInputs::OnMouse(MouseType::Up) && isClickedDown) {
        isClickedDown = false;
        Release();
        return;
    }
    if (ControllerInputs::OnMouse(MouseType::Non) && isClickedDown) Move();
}

void ClickAndDrag::Press() {
    const platform::Vector3 p = platform::Pointer::position3();
    _dragingData.lastPosition = p;
    _dragingData.initPoint = p;
    s_isDragging = false;
}

void ClickAndDrag::Move() {
    // With _smoothDrag 5, two moves of 3 pixels the same way give 3, ignored, then 6, reported.
    // With 0, a pointer at rest still raises nothing, because the comparison includes equality.
    const platform::Vector3 p = platform::Pointer::position3();
    // lastPosition stays put inside the dead zone, so slow moves add up.
    if (glm::distance(_dragingData.lastPosition, p) <= _smoothDrag) return;
    if (!_onBeginDrag.empty() && !s_isDragging) {
        _onBeginDrag.Invoke(_dragingData);
        s_isDragging = true;
    }
    // Still the previous position: listeners read this frame's move as lastDeltaDrag.
    _onDragging.Invoke(_dragingData);
    _dragingData.lastPosition = p;
}

void ClickAndDrag::Release() {
    // A begun drag ends as a drag even over a widget; the UI test is only for a press that never
    // became one.
    if (s_isDragging) {
        _onEndDrag.Invoke(_dragingData);
    } else if (ControllerInputs::OnClickUI(_graphicRaycaster)) {
        // Lifted over a widget: the widget's click, not ours, whatever _ignoreUI says.
        s_isDragging = false;
        return;
    } else {
        s_isClicked = true;
        _onClicked.Invoke(_dragingData);
    }
    s_isDragging = false;
}

void ClickAndDrag::Describe(platform::Fields& f) {
    f("_justOnLevelPlaying", _justOnLevelPlaying)("_ignoreUI", _ignoreUI)("_smoothDrag",
                                                                          _smoothDrag);
}

void ClickAndDrag::Reset() {
    _onBeginDrag.Clear();
    _onClicked.Clear();
    _onEndDrag.Clear();
    _onDragging.Clear();
    isClickedDown = false;
    s_isClicked = false;
    s_isDragging = false;
}

static platform::StaticReset s_reset{&ClickAndDrag::Reset};

}  // namespace input
