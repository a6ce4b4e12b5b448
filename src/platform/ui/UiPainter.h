#pragma once
// What a canvas graphic asks to be drawn, in screen pixels (origin bottom
// left, y up). The GL overlay paints into the GUI library's draw lists;
// tests record the calls.

#include <string>

#include "platform/ui/UiTypes.h"

namespace platform::ui {

class UiPainter {
public:
    virtual ~UiPainter() = default;
    virtual void FillRect(const Rect& rect, const Color& color, float rounding) = 0;
    // `uvMin`/`uvMax` pick the part of the sprite shown (v up, like the rect).
    virtual void Sprite(const Rect& rect, const std::string& sprite, const Vector2& uvMin,
                        const Vector2& uvMax, const Color& color) = 0;
    // `fontSize` in screen pixels.
    virtual void Text(const Rect& rect, const std::string& text, float fontSize, bool bold,
                      TextAnchor alignment, const Color& color) = 0;
};

}  // namespace platform::ui
