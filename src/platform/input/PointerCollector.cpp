/*
 * Gathers move and button events between frames and feeds their net result to Pointer once per
 * EndFrame. The flags set by OnButton decide what that call reports and what it carries over to
 * the next one.
 */
#include "platform/input/PointerCollector.h"

#include <algorithm>

#include "platform/input/Pointer.h"

namespace platform {

Vector2 PointerCollector::ToScreen(float x, float y) const {
    const float sx = static_cast<float>(pixelWidth_) / static_cast<float>(windowWidth_);
    const float sy = static_cast<float>(pixelHeight_) / static_cast<float>(windowHeight_);
    // With an 800x600 window and 1600x1200 pixels, (100, 50) becomes (200, 1100).
    return {x * sx, static_cast<float>(pixelHeight_) - y * sy};
}

void PointerCollector::OnMove(float x, float y) {
    position_ = ToScreen(x, y);
}

void PointerCollector::OnButton(bool pressed, float x, float y) {
    position_ = ToScreen(x, y);
    if (pressed) {
        pressed_ = true;
        pressedThisFrame_ = true;
        releaseNextFrame_ = false;
    } else if (pressedThisFrame_) {
        // Let the frame see the press; the release lands on the next one.
        releaseNextFrame_ = true;
    } else {
        pressed_ = false;
    }
}

void PointerCollector::SetSizes(int windowWidth, int windowHeight, int pixelWidth,
                                int pixelHeight) {
    // Kept at 1 or more because ToScreen divides by the window size.
    windowWidth_ = std::max(1, windowWidth);
    windowHeight_ = std::max(1, windowHeight);
    pixelWidth_ = std::max(1, pixelWidth);
    pixelHeight_ = std::max(1, pixelHeight);
}

void PointerCollector::EndFrame() {
    // Fed before a delayed release is applied, so a quick click reads as held now and up next
    // frame.
    Pointer::Feed(pressed_, position_);
    pressedThisFrame_ = false;
    if (releaseNextFrame_) {
        pressed_ = false;
        releaseNextFrame_ = false;
    }
}

}  // namespace platform
