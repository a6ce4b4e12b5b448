#pragma once
// Layout rectangle of a UI object, relative to the rectangle of its nearest
// parent with a RectTransform (or its canvas): anchors as fractions of the
// parent, a pivot as a fraction of itself, an offset of the pivot from the
// anchors and a size on top of the anchors' span. Units are canvas units
// (reference pixels); the canvas scale turns them into screen pixels.

#include "platform/core/Component.h"
#include "platform/ui/UiTypes.h"

namespace platform::ui {

class Canvas;

class RectTransform : public Behaviour {
public:
    Vector2 anchorMin{0.5f, 0.5f};
    Vector2 anchorMax{0.5f, 0.5f};
    Vector2 pivot{0.5f, 0.5f};
    Vector2 anchoredPosition{0, 0};
    Vector2 sizeDelta{100, 100};

    void Describe(Fields& f) override;

    // The rectangle relative to the pivot, in canvas units (Unity's `rect`).
    Rect rect() const;
    // The rectangle on the screen in pixels, origin bottom left, y up. The
    // scale of this and every parent transform applies around its pivot.
    Rect GetWorldRect() const;
    // Sets the size along both axes, keeping the anchors.
    void SetSizeWithCurrentAnchors(const Vector2& size);

    // The parent's layout rectangle in canvas units: where anchors point into.
    Rect ParentLayoutRect() const;
    // This object's layout rectangle in the parent's space, before scaling.
    Rect LayoutRect() const;

    // The mapping from this object's layout space to screen pixels:
    // screen = point * scale + offset.
    struct Mapping {
        Vector2 scale{1, 1};
        Vector2 offset{0, 0};
        Vector2 Apply(const Vector2& p) const { return p * scale + offset; }
        Rect Apply(const Rect& r) const {
            const Vector2 a = Apply(r.min()), b = Apply(r.max());
            const Vector2 lo = glm::min(a, b), hi = glm::max(a, b);
            return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
        }
    };
    Mapping ScreenMapping() const;

    Canvas* canvas() const;

    // Layout rectangle and mapping of any transform of the UI: a canvas is
    // the root rectangle, an object without either passes its parent's on.
    static Rect LayoutRectOf(const Transform& t);
    static Mapping MappingOf(const Transform& t);
};

}  // namespace platform::ui
