/*
 * Draws a centred text in the skin's label colour; the content given to Initialize is stored but
 * not drawn.
 */
#include "apps/ads/adsview/GUIText.h"

namespace apps::adsview {

void GUIText::Initialize(const std::string& content, const platform::Rect& rect) {
    GUIView::Initialize(content, rect);
    _style = platform::GuiStyle{};
    _style.alignment = platform::TextAnchor::MiddleCenter;
    _style.normal.textColor = platform::Gui::skin().label.normal.textColor;
}

void GUIText::Initialize(const std::string& content, const platform::Rect& rect,
                         const std::string& text) {
    Initialize(content, rect);
    _text = text;
}

void GUIText::Draw() {
    // Read on each draw, since GUIView::OnGUI resizes the skin's label font just before; the
    // colour is fixed at Initialize.
    _style.fontSize = platform::Gui::skin().label.fontSize;
    platform::Gui::Label(_rect, _text, _style);
}

}  // namespace apps::adsview
