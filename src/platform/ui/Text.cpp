/*
 * Passes its string, style and draw colour to the painter, multiplying the font size by the given
 * scale; empty text draws nothing.
 */
#include "platform/ui/Text.h"

#include "platform/scene/Registry.h"

namespace platform::ui {

GLOOP_REGISTER(Text, "UI.Text");

void Text::Describe(Fields& f) {
    Graphic::Describe(f);
    f("text", text)("fontSize", fontSize)("alignment", alignment)("bold", bold);
}

void Text::Paint(UiPainter& painter, const Rect& rect, float scale) const {
    if (text.empty()) return;
    painter.Text(rect, text, fontSize * scale, bold, alignment, drawColor());
}

}  // namespace platform::ui
