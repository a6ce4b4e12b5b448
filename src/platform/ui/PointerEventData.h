#pragma once
// One pointer event as the UI sees it: where the pointer is and where the
// press began, in screen pixels (origin bottom left, y up).

#include "platform/core/Object.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/UiTypes.h"

namespace platform::ui {

class EventSystem;

struct PointerEventData {
    explicit PointerEventData(EventSystem* system = nullptr) : eventSystem(system) {}
    EventSystem* eventSystem = nullptr;
    Vector2 position{0, 0};
    Vector2 pressPosition{0, 0};
    Vector2 delta{0, 0};
    // The object the press went down on (the widget that took it).
    Ref<SceneObject> pointerPress;
};

}  // namespace platform::ui
