#pragma once
// Turns the window's pointer events into one pointer state per frame. A
// press and release inside the same frame still count: the frame sees the
// press, the next one the release.

#include "platform/core/Math.h"

namespace platform {

class PointerCollector {
public:
    // Window coordinates: origin top left, y down, in window units.
    void OnMove(float x, float y);
    void OnButton(bool pressed, float x, float y);
    // The window's size in its units and in drawable pixels (they differ on
    // high-density screens).
    void SetSizes(int windowWidth, int windowHeight, int pixelWidth, int pixelHeight);
    // Feeds the frame's state to Pointer, in screen pixels (origin bottom
    // left, y up).
    void EndFrame();

    Vector2 ToScreen(float x, float y) const;
    // Window units, for sources that report a fraction of the window (fingers).
    int windowWidth() const { return windowWidth_; }
    int windowHeight() const { return windowHeight_; }

private:
    bool pressed_ = false;
    bool pressedThisFrame_ = false;
    bool releaseNextFrame_ = false;
    Vector2 position_{0};
    int windowWidth_ = 1, windowHeight_ = 1, pixelWidth_ = 1, pixelHeight_ = 1;
};

}  // namespace platform
