/*
 * Draws a captioned box with the skin's own style, or with a solid background when opaque is set.
 */
#include "apps/ads/adsview/GUIBox.h"

#include "platform/ui/Gui.h"

namespace apps::adsview {

void GUIBox::Draw() {
    if (!opaque) {
        platform::Gui::Box(_rect, _content);
        return;
    }
    // A copy, so the solid background does not leak into the shared skin.
    platform::GuiStyle style = platform::Gui::skin().box;
    style.normal.background.a = 1;
    platform::Gui::Box(_rect, _content, style);
}

}  // namespace apps::adsview
