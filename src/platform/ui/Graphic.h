#pragma once
// Base of the visible canvas widgets: a colour, whether the UI ray caster may
// hit it, and how it paints itself.

#include "platform/core/Component.h"
#include "platform/ui/UiPainter.h"
#include "platform/ui/UiTypes.h"

namespace platform::ui {

class Canvas;
class RectTransform;

class Graphic : public Behaviour {
public:
    Color color{1, 1, 1, 1};
    bool raycastTarget = true;

    void Describe(Fields& f) override;

    RectTransform* rectTransform() const;
    Canvas* canvas() const;
    // The rectangle on the screen in pixels (empty without a RectTransform).
    Rect screenRect() const;

    // Set by the widget that drives this graphic (a button's pressed tint, a
    // toggle's hidden check mark); multiplies the authored colour.
    const Color& tint() const { return tint_; }
    void SetTint(const Color& c) { tint_ = c; }
    Color drawColor() const { return color * tint_; }

    // Paints the graphic at `rect` (screen pixels); `scale` is the canvas's
    // pixels per canvas unit, for sizes authored in canvas units.
    virtual void Paint(UiPainter& painter, const Rect& rect, float scale) const = 0;

private:
    Color tint_{1, 1, 1, 1};
};

}  // namespace platform::ui
