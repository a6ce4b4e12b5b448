/*
 * Sorts SDL mouse and touch events so that one source at a time drives the collector. The holder
 * decides whose events pass: a press claims it, the matching release gives it back, and events
 * from others are consumed without effect. The list of fingers on the screen is kept apart from
 * the holder, since a finger may be down without being the pointer.
 */
#include "platform/input/PointerEvents.h"

#include <SDL.h>

#include <algorithm>

#include "platform/audio/AudioGesture.h"
#include "platform/input/PointerCollector.h"

namespace platform {

void PointerEvents::Press(float x, float y) {
    collector_.OnButton(true, x, y);
    AudioGesture::OnPress();
}

bool PointerEvents::Handle(const SDL_Event& e) {
    switch (e.type) {
        case SDL_MOUSEMOTION:
            if (e.motion.which == SDL_TOUCH_MOUSEID) return true;
            // A finger holding the pointer is not dragged off by the mouse.
            if (holder_ != Holder::Finger)
                collector_.OnMove(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y));
            return true;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            if (e.button.which == SDL_TOUCH_MOUSEID) return true;
            // While a finger holds the pointer, a mouse release must not end the finger's press.
            if (e.button.button != SDL_BUTTON_LEFT || holder_ == Holder::Finger) return true;
            const float x = static_cast<float>(e.button.x), y = static_cast<float>(e.button.y);
            if (e.type == SDL_MOUSEBUTTONDOWN) {
                holder_ = Holder::Mouse;
                Press(x, y);
            } else {
                holder_ = Holder::None;
                collector_.OnButton(false, x, y);
            }
            return true;
        }
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            const SDL_TouchFingerEvent& t = e.tfinger;
            // The mouse's own copies as touches (off in our window, but a
            // hint away): the mouse already counts.
            if (t.touchId == SDL_MOUSE_TOUCHID) return true;
            const Finger f{t.touchId, t.fingerId};
            // SDL reports touches as fractions of the window, so x = 0.25 in a window 800 units
            // wide gives 200.
            const float x = t.x * static_cast<float>(collector_.windowWidth());
            const float y = t.y * static_cast<float>(collector_.windowHeight());
            if (e.type == SDL_FINGERDOWN) {
                // Taken before the finger is added, or the list would never be empty here.
                const bool alone = down_.empty();
                if (std::find(down_.begin(), down_.end(), f) == down_.end()) down_.push_back(f);
                // A finger landing while the mouse holds the pointer stays ignored until it lifts,
                // even if the mouse lets go first.
                if (alone && holder_ == Holder::None) {
                    holder_ = Holder::Finger;
                    finger_ = f;
                    Press(x, y);
                }
            } else if (e.type == SDL_FINGERMOTION) {
                if (IsPointerFinger(f)) collector_.OnMove(x, y);
            } else {
                std::erase(down_, f);
                // Tested before the holder is cleared, as the test needs it to be Finger.
                if (IsPointerFinger(f)) {
                    holder_ = Holder::None;
                    collector_.OnButton(false, x, y);
                }
            }
            return true;
        }
        default:
            return false;
    }
}

}  // namespace platform
