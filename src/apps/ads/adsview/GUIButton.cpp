/*
 * Draws a button and runs its stored handler when clicked.
 */
#include "apps/ads/adsview/GUIButton.h"

#include <utility>

#include "platform/ui/Gui.h"

namespace apps::adsview {

void GUIButton::Initialize(const std::string& content, const platform::Rect& rect,
                           std::function<void()> onClick) {
    GUIView::Initialize(content, rect);
    _onClick = std::move(onClick);
}

void GUIButton::Draw() {
    // Button stands first because it also does the drawing: a button without a handler must still
    // appear.
    if (platform::Gui::Button(_rect, _content) && _onClick) _onClick();
}

}  // namespace apps::adsview
