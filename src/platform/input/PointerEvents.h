#pragma once
// Reads the window's SDL events into the pointer collector: the mouse's left
// button, and one finger. A finger that touches down while no other is on the
// screen becomes the pointer until it lifts (a cancelled touch lifts too);
// other fingers are ignored from their down to their up. SDL's mouse copies
// of touches are dropped, so that one touch is one press. Every press is
// reported to AudioGesture.

#include <cstdint>
#include <vector>

union SDL_Event;

namespace platform {

class PointerCollector;

class PointerEvents {
public:
    explicit PointerEvents(PointerCollector& collector) : collector_(collector) {}

    // True when the event was the pointer's (used or deliberately dropped).
    bool Handle(const SDL_Event& event);

    // Who holds the pointer down now.
    enum class Holder { None, Mouse, Finger };
    Holder holder() const { return holder_; }

private:
    struct Finger {
        int64_t touch = 0, id = 0;
        bool operator==(const Finger&) const = default;
    };
    void Press(float x, float y);
    bool IsPointerFinger(const Finger& f) const {
        return holder_ == Holder::Finger && f == finger_;
    }

    PointerCollector& collector_;
    Holder holder_ = Holder::None;
    Finger finger_;
    // Every finger on the screen, the pointer's too.
    std::vector<Finger> down_;
};

}  // namespace platform
