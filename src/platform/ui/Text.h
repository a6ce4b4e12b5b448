#pragma once
// A line (or lines) of text in DejaVu Sans, sized in canvas units.

#include <string>

#include "platform/ui/Graphic.h"

namespace platform::ui {

class Text : public Graphic {
public:
    std::string text;
    int fontSize = 36;
    TextAnchor alignment = TextAnchor::UpperLeft;
    bool bold = false;

    void Describe(Fields& f) override;
    void Paint(UiPainter& painter, const Rect& rect, float scale) const override;
};

}  // namespace platform::ui
