#include "apps/ads/adsview/GUIBox.h"

#include "platform/ui/Gui.h"

namespace apps::adsview {

void GUIBox::Draw() {
    platform::Gui::Box(_rect, _content);
}

}  // namespace apps::adsview
