/*
 * Shows, moves and hides one object in step with the drag delegates, which it listens to only
 * while enabled. Every handler ignores the event's data: the position comes from a fresh query of
 * the crossing through the camera.
 */
#include "examples/DragingExample.h"

#include "input/ClickAndDrag.h"
#include "input/CrossInputs.h"
#include "platform/core/Fields.h"
#include "platform/scene/Registry.h"

namespace examples {

GLOOP_REGISTER(DragingExample, "examples.DragingExample");

void DragingExample::Describe(platform::Fields& f) {
    f("_camera", _camera)("_cube", _cube);
}

void DragingExample::OnEnable() {
    input::ClickAndDrag::onBeginDrag.Add(this, &DragingExample::OnBeginDrag);
    input::ClickAndDrag::onDragging.Add(this, &DragingExample::OnDraging);
    input::ClickAndDrag::onEndDrag.Add(this, &DragingExample::OnEndDrag);
}

void DragingExample::OnDisable() {
    input::ClickAndDrag::onBeginDrag.Remove(this, &DragingExample::OnBeginDrag);
    input::ClickAndDrag::onDragging.Remove(this, &DragingExample::OnDraging);
    input::ClickAndDrag::onEndDrag.Remove(this, &DragingExample::OnEndDrag);
}

void DragingExample::OnBeginDrag(input::DragingData) {
    // The cube shows up where it was last left, until the first drag step moves it.
    if (_cube) _cube->SetActive(true);
}

void DragingExample::OnDraging(input::DragingData) {
    const input::CrossPoint cross = input::CrossInputs::GetCrossPoint(_camera);
    // When the ray reaches nothing, the cube keeps its last place.
    if (cross.isReached && _cube) _cube->transform().SetPosition(cross.point);
}

void DragingExample::OnEndDrag(input::DragingData) {
    if (_cube) _cube->SetActive(false);
}

}  // namespace examples
