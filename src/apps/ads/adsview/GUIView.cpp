/*
 * Holds what the views share: Initialize stores caption and rectangle and enables the view, and
 * OnGUI sizes the skin's fonts before calling Draw.
 */
#include "apps/ads/adsview/GUIView.h"

#include <utility>

#include "platform/core/Screen.h"
#include "platform/ui/Gui.h"

namespace apps::adsview {

// Font size at the reference screen height.
constexpr float kReferenceFontSize = 35;

float GUIView::heightScaling() {
    return static_cast<float>(platform::Screen::height) / 1920.0f;
}

void GUIView::Initialize(const std::string& content, const platform::Rect& rect) {
    isEnable = true;
    _content = content;
    _rect = rect;
}

void GUIView::OnGUI() {
    if (!isEnable) return;
    // A height of 960 gives 35 * 0.5 = 17.5, cut to 17.
    const int fontSize = static_cast<int>(kReferenceFontSize * heightScaling());
    platform::GuiSkin& skin = platform::Gui::skin();
    skin.label.fontSize = fontSize;
    skin.box.fontSize = fontSize;
    skin.button.fontSize = fontSize;
    Draw();
}

void GUIView::OnDestroy() {
    // Moved to a local, so the running hook survives if its handler resets onDestroyed.
    if (auto hook = std::move(onDestroyed)) hook();
}

}  // namespace apps::adsview
