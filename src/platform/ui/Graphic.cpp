/*
 * Finds a graphic's transform and canvas by a fresh lookup on each call, and derives its screen
 * rectangle from them.
 */
#include "platform/ui/Graphic.h"

#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"

namespace platform::ui {

void Graphic::Describe(Fields& f) {
    f("color", color)("raycastTarget", raycastTarget);
}

RectTransform* Graphic::rectTransform() const {
    return GetComponent<RectTransform>();
}

Canvas* Graphic::canvas() const {
    return GetComponentInParent<Canvas>();
}

Rect Graphic::screenRect() const {
    // A graphic beside a Canvas component fills the whole screen, whatever its RectTransform says.
    if (auto* c = GetComponent<Canvas>()) return c->pixelRect();
    const RectTransform* r = rectTransform();
    return r ? r->GetWorldRect() : Rect{};
}

}  // namespace platform::ui
