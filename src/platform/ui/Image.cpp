/*
 * Draws a UI rectangle as plain colour or sprite: Paint gets the visible rectangle and its texture
 * range from ShownPart, drops empty results and hands the rest to the painter.
 */
#include "platform/ui/Image.h"

#include <algorithm>

#include "platform/scene/Registry.h"
#include "platform/scene/Validation.h"

namespace platform::ui {

GLOOP_REGISTER(Image, "UI.Image");

void Image::Describe(Fields& f) {
    Graphic::Describe(f);
    f.Path("sprite", sprite)("imageType", type)("fillMethod", fillMethod)("fillOrigin", fillOrigin)(
        "fillAmount", fillAmount)("cornerRadius", cornerRadius);
}

void Image::Validate(ValidationReport& report) {
    if (type != Type::Simple && type != Type::Filled)
        report.Problem("imageType", "only Simple (0) and Filled (3) images are drawn");
    if (fillAmount < 0 || fillAmount > 1) report.Problem("fillAmount", "must be within 0..1");
}

// Cropping the rectangle and the texture range by the same fraction keeps the sprite from being
// squashed. With x 100, width 200, fillAmount 0.25 and a Right origin, the result is x 250, width
// 50 and uvMin.x 0.75.
Image::Shown Image::ShownPart(const Rect& rect) const {
    Shown s{rect, {0, 0}, {1, 1}};
    if (type != Type::Filled) return s;
    const float t = std::clamp(fillAmount, 0.0f, 1.0f);
    s.rect.width = rect.width * t;
    if (fillOrigin == OriginHorizontal::Right) {
        s.rect.x = rect.x + rect.width - s.rect.width;
        s.uvMin.x = 1 - t;
    } else {
        s.uvMax.x = t;
    }
    return s;
}

void Image::Paint(UiPainter& painter, const Rect& rect, float scale) const {
    const Shown s = ShownPart(rect);
    if (s.rect.width <= 0 || s.rect.height <= 0) return;
    const Color c = drawColor();
    if (sprite.empty()) {
        painter.FillRect(s.rect, c, cornerRadius * scale);
    } else {
        painter.Sprite(s.rect, sprite, s.uvMin, s.uvMax, c);
    }
}

}  // namespace platform::ui
