/*
 * Tests a screen point against the graphics of its canvas. Walking the drawing order backwards
 * puts the topmost hit first, which lets a caller take the front result as the one that counts.
 */
#include "platform/ui/GraphicRaycaster.h"

#include "platform/scene/Registry.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"

namespace platform::ui {

GLOOP_REGISTER(GraphicRaycaster, "UI.GraphicRaycaster");

Canvas* GraphicRaycaster::canvas() const {
    return GetComponent<Canvas>();
}

void GraphicRaycaster::Raycast(const Vector2& screenPosition,
                               std::vector<RaycastResult>& results) const {
    Canvas* c = canvas();
    if (!isActiveAndEnabled() || !c || !c->isActiveAndEnabled()) return;
    const std::vector<Graphic*> drawn = c->GraphicsInDrawOrder();
    // The index is signed: an empty list starts it at -1 and the loop never runs.
    for (int i = static_cast<int>(drawn.size()) - 1; i >= 0; --i) {
        Graphic* g = drawn[i];
        // Only the rectangle decides, so a fully transparent graphic is hit too.
        if (!g->raycastTarget || !g->screenRect().Contains(screenPosition)) continue;
        RaycastResult r;
        r.gameObject = g->gameObject();
        r.graphic = g;
        r.module = const_cast<GraphicRaycaster*>(this);
        r.depth = i;
        r.sortingOrder = c->sortingOrder;
        r.screenPosition = screenPosition;
        results.push_back(std::move(r));
    }
}

}  // namespace platform::ui
