#pragma once
// The UI ray caster of a canvas: which of its graphics lie under a screen
// point. Only raycast targets count; the answer is topmost first (a graphic
// drawn later is on top).

#include <vector>

#include "platform/core/Component.h"
#include "platform/ui/PointerEventData.h"
#include "platform/ui/UiTypes.h"

namespace platform::ui {

class Canvas;
class Graphic;
class GraphicRaycaster;

struct RaycastResult {
    Ref<SceneObject> gameObject;  // the graphic's object
    Ref<Graphic> graphic;
    GraphicRaycaster* module = nullptr;
    float distance = 0;
    // Drawing position on its canvas: higher is later, on top.
    int depth = 0;
    int sortingOrder = 0;
    Vector2 screenPosition{0, 0};
    bool isValid() const { return static_cast<bool>(gameObject); }
};

class GraphicRaycaster : public Behaviour {
public:
    // Appends the hits under `screenPosition` (pixels, origin bottom left),
    // topmost first. Nothing when the caster or its canvas is off.
    void Raycast(const Vector2& screenPosition, std::vector<RaycastResult>& results) const;
    void Raycast(const PointerEventData& eventData, std::vector<RaycastResult>& results) const {
        Raycast(eventData.position, results);
    }

    Canvas* canvas() const;
};

}  // namespace platform::ui
