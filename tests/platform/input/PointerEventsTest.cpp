// SDL's mouse and finger events become one pointer: the first finger, or the
// mouse's left button, with SDL's mouse copies of touches dropped.

#include "platform/input/PointerEvents.h"

#include <SDL.h>

#include <variant>

#include "platform/audio/AudioGesture.h"
#include "platform/input/Pointer.h"
#include "platform/input/PointerCollector.h"
#include "platform/render/RenderFixture.h"
#include "support/TestSupport.h"

using namespace platform;

namespace {

// A window of 100×200 units on a screen with twice the pixels: a window
// point (x, y) is the screen pixel (2x, 400 - 2y); a finger at the fraction
// (fx, fy) of the window is (200 fx, 400 - 400 fy).
constexpr int kUnitsWide = 100, kUnitsHigh = 200;

// x and y are fractions of the window from 0 to 1, measured from the top left, unlike the mouse
// events, which use window units.
SDL_Event Finger(Uint32 type, SDL_FingerID id, float x, float y, SDL_TouchID touch = 1) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.touchId = touch;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
}
// Touch device and finger id together name a finger; most cases leave the device at 1.
SDL_Event FingerDown(SDL_FingerID id, float x, float y, SDL_TouchID touch = 1) {
    return Finger(SDL_FINGERDOWN, id, x, y, touch);
}
SDL_Event FingerMove(SDL_FingerID id, float x, float y) {
    return Finger(SDL_FINGERMOTION, id, x, y);
}
SDL_Event FingerUp(SDL_FingerID id, float x, float y, SDL_TouchID touch = 1) {
    return Finger(SDL_FINGERUP, id, x, y, touch);
}

// which tells a real mouse from the copies SDL makes of touches, so the handler can sort them by
// it.
SDL_Event MouseButton(Uint32 type, int x, int y, Uint32 which, Uint8 button) {
    SDL_Event e{};
    e.type = type;
    e.button.which = which;
    e.button.button = button;
    e.button.x = x;
    e.button.y = y;
    return e;
}
SDL_Event MouseDown(int x, int y, Uint32 which = 0, Uint8 button = SDL_BUTTON_LEFT) {
    return MouseButton(SDL_MOUSEBUTTONDOWN, x, y, which, button);
}
SDL_Event MouseUp(int x, int y, Uint32 which = 0) {
    return MouseButton(SDL_MOUSEBUTTONUP, x, y, which, SDL_BUTTON_LEFT);
}
SDL_Event MouseMove(int x, int y, Uint32 which = 0) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.which = which;
    e.motion.x = x;
    e.motion.y = y;
    return e;
}

// What SDL sends for a touch besides the finger events.
SDL_Event TouchCopyDown(int x, int y) {
    // SDL marks a mouse event made from a touch with this id, and that mark is the one thing that
    // sets it apart from a real click.
    return MouseDown(x, y, SDL_TOUCH_MOUSEID);
}
SDL_Event TouchCopyUp(int x, int y) {
    return MouseUp(x, y, SDL_TOUCH_MOUSEID);
}
SDL_Event TouchCopyMove(int x, int y) {
    return MouseMove(x, y, SDL_TOUCH_MOUSEID);
}

// The pointer as the frame sees it.
struct Frame {
    // The position is in screen pixels from the bottom left, as Pointer reports it, and not in the
    // units of the events.
    bool down, held, up;
    Vector2 position;
};
using Step = std::variant<SDL_Event, Frame>;

class PointerEventsTest : public testing_support::EngineTest {};

TEST_F(PointerEventsTest, EventScriptsGiveThePressesMovesAndReleases) {
    // A script mixes events with Frame entries, and each Frame ends the frame and states what must
    // be seen then. Two Frames in a row mean that a frame passed without events.
    struct Case {
        const char* name;
        std::vector<Step> script;  // events, then the frame they end in
        // Counts only the presses that became the pointer's, so a second finger or a dropped copy
        // must not raise it.
        int presses;               // reported to AudioGesture
    };
    // For example, a finger at (0.5, 0.25) gives (200 * 0.5, 400 - 400 * 0.25) = (100, 300), and
    // the mouse at (10, 20) gives (20, 360). Positions stay after a release, so later frames
    // repeat the last one. Fingers that become the pointer use only 0.25 and 0.5, which floats
    // hold exactly, because positions are compared without a tolerance.
    const Case cases[] = {
        // The first finger is the pointer.
        {"a finger presses, drags and lifts",
         {FingerDown(1, 0.5f, 0.25f), Frame{true, true, false, {100, 300}},
          FingerMove(1, 0.25f, 0.5f), Frame{false, true, false, {50, 200}},
          FingerUp(1, 0.25f, 0.5f), Frame{false, false, true, {50, 200}},
          Frame{false, false, false, {50, 200}}},
         1},
        {"a tap inside one frame is a press, then a release",
         {FingerDown(1, 0.5f, 0.5f), FingerUp(1, 0.5f, 0.5f), Frame{true, true, false, {100, 200}},
          Frame{false, false, true, {100, 200}}},
         1},
        // A cancelled touch comes as the finger's up, here with its other
        // finger's: whichever order, the pointer is released.
        {"a cancel lifting both fingers releases",
         {FingerDown(1, 0.5f, 0.5f), Frame{true, true, false, {100, 200}},
          FingerDown(2, 0.1f, 0.1f), FingerMove(1, 0.5f, 0.25f),
          Frame{false, true, false, {100, 300}}, FingerUp(2, 0.1f, 0.1f), FingerUp(1, 0.5f, 0.25f),
          Frame{false, false, true, {100, 300}}},
         1},

        // Other fingers never move or release the pointer.
        {"a second finger, its moves and its up are ignored",
         {FingerDown(1, 0.5f, 0.5f), Frame{true, true, false, {100, 200}},
          FingerDown(2, 0.1f, 0.1f), FingerMove(2, 0.2f, 0.2f),
          Frame{false, true, false, {100, 200}}, FingerUp(2, 0.2f, 0.2f),
          Frame{false, true, false, {100, 200}}, FingerMove(1, 0.5f, 0.25f),
          FingerUp(1, 0.5f, 0.25f), Frame{false, false, true, {100, 300}}},
         1},
        {"a finger left on the screen does not take over, nor does one added to it",
         {FingerDown(1, 0.5f, 0.5f), FingerDown(2, 0.75f, 0.75f),
          Frame{true, true, false, {100, 200}}, FingerUp(1, 0.5f, 0.5f),
          Frame{false, false, true, {100, 200}}, FingerMove(2, 0.9f, 0.9f),
          FingerDown(3, 0.1f, 0.1f), Frame{false, false, false, {100, 200}},
          FingerUp(2, 0.9f, 0.9f), FingerUp(3, 0.1f, 0.1f), Frame{false, false, false, {100, 200}},
          // The screen is clear again: the next finger is the pointer.
          FingerDown(4, 0.25f, 0.25f), Frame{true, true, false, {50, 300}}},
         2},
        {"the same finger number on another touch device is another finger",
         {FingerDown(1, 0.5f, 0.5f, 1), Frame{true, true, false, {100, 200}},
          FingerDown(1, 0.1f, 0.1f, 2), FingerUp(1, 0.1f, 0.1f, 2),
          Frame{false, true, false, {100, 200}}, FingerUp(1, 0.5f, 0.5f, 1),
          Frame{false, false, true, {100, 200}}},
         1},

        // SDL's copies: one touch is one press.
        {"the mouse copies of a touch are dropped",
         {TouchCopyMove(10, 20), TouchCopyDown(10, 20), FingerDown(1, 0.5f, 0.5f),
          Frame{true, true, false, {100, 200}}, TouchCopyUp(10, 20), FingerUp(1, 0.5f, 0.5f),
          Frame{false, false, true, {100, 200}}, TouchCopyDown(10, 20), TouchCopyMove(30, 40),
          Frame{false, false, false, {100, 200}}},
         1},
        {"a touch copied from the mouse is dropped",
         {FingerDown(1, 0.5f, 0.5f, SDL_MOUSE_TOUCHID), Frame{false, false, false, {0, 0}}},
         0},

        // The mouse as before.
        {"the mouse hovers, presses, drags and releases",
         {MouseMove(10, 20), Frame{false, false, false, {20, 360}}, MouseDown(10, 20),
          Frame{true, true, false, {20, 360}}, MouseMove(30, 40),
          Frame{false, true, false, {60, 320}}, MouseUp(30, 40),
          Frame{false, false, true, {60, 320}}},
         1},
        {"other mouse buttons press nothing",
         {MouseDown(10, 20, 0, SDL_BUTTON_RIGHT), Frame{false, false, false, {0, 0}}},
         0},
        // One pointer: whoever pressed first holds it until they let go.
        {"the mouse is ignored while a finger holds the pointer, and fingers while the mouse does",
         {FingerDown(1, 0.5f, 0.5f), Frame{true, true, false, {100, 200}}, MouseMove(0, 0),
          MouseDown(0, 0), Frame{false, true, false, {100, 200}}, MouseUp(0, 0),
          Frame{false, true, false, {100, 200}}, FingerUp(1, 0.5f, 0.5f),
          Frame{false, false, true, {100, 200}}, MouseDown(10, 20),
          Frame{true, true, false, {20, 360}}, FingerDown(2, 0.5f, 0.5f),
          FingerMove(2, 0.25f, 0.25f), Frame{false, true, false, {20, 360}},
          FingerUp(2, 0.25f, 0.25f), Frame{false, true, false, {20, 360}}, MouseUp(10, 20),
          Frame{false, false, true, {20, 360}}},
         2},
    };
    // Each case starts with nothing held and the pointer at (0, 0), which is what the cases with
    // only dropped events expect to find.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Pointer and AudioGesture keep static state. Without this reset the presses of earlier
        // cases would add to the count checked at the end.
        platform::StaticState::ResetAll();
        // Declared before events, which is built on it, so that it is also destroyed after it.
        PointerCollector collector;
        collector.SetSizes(kUnitsWide, kUnitsHigh, 2 * kUnitsWide, 2 * kUnitsHigh);
        PointerEvents events(collector);
        int frame = 0;
        for (const Step& step : c.script) {
            if (const SDL_Event* e = std::get_if<SDL_Event>(&step)) {
                // The return value says the event was a pointer event, not that it had an effect.
                // Ignored fingers and dropped copies give true as well.
                EXPECT_TRUE(events.Handle(*e));
                continue;
            }
            const Frame& want = std::get<Frame>(step);
            // The collected events reach Pointer only here, so the checks have to come after it.
            collector.EndFrame();
            ++frame;
            // The frame number in the messages starts at 1, as it is raised before the checks.
            EXPECT_EQ(Pointer::GetButtonDown(), want.down) << "frame " << frame;
            EXPECT_EQ(Pointer::GetButton(), want.held) << "frame " << frame;
            EXPECT_EQ(Pointer::GetButtonUp(), want.up) << "frame " << frame;
            EXPECT_EQ(Pointer::position(), want.position) << "frame " << frame;
        }
        // Checked once per case, after the whole script. In the case where a finger is left on the
        // screen, the 2 are fingers 1 and 4; where mouse and finger take turns, they are finger 1
        // and the later mouse press.
        EXPECT_EQ(AudioGesture::presses(), c.presses);
    }
}

// Handle must return false for these, so that its caller knows the event is still to be dealt
// with.
TEST_F(PointerEventsTest, OtherEventsAreLeftToTheWindow) {
    PointerCollector collector;
    PointerEvents events(collector);
    // Only the type is set, so the answer has to come from the type alone.
    for (Uint32 type : {SDL_QUIT, SDL_WINDOWEVENT, SDL_KEYDOWN, SDL_MOUSEWHEEL}) {
        SDL_Event e{};
        e.type = type;
        EXPECT_FALSE(events.Handle(e)) << "event type " << type;
    }
    // Events that aren't the pointer's must not claim it either, or a later press would find it
    // taken.
    EXPECT_EQ(events.holder(), PointerEvents::Holder::None);
}

// The window reads its queue through the same rules.
class WindowPointerTest : public render_test::RenderFixture {};

// Here the events go through SDL's real queue and the window's own polling instead of direct calls
// to Handle.
TEST_F(WindowPointerTest, OneTouchThroughTheWindowIsOnePress) {
    // The window passes its events on to the pointer only with this set, and the checks below
    // depend on it.
    window->feedsPointer = true;
    const float fx = 0.5f, fy = 0.25f;
    // The copy goes in first and at another place than the finger. If it were taken, it would hold
    // the pointer and the position check would fail.
    SDL_Event copy = TouchCopyDown(1, 1);
    SDL_Event down = FingerDown(7, fx, fy);
    // SDL_PushEvent returns 1 when the event is queued. Anything else would leave the window
    // nothing to read, so the test stops there.
    ASSERT_EQ(SDL_PushEvent(&copy), 1) << SDL_GetError();
    ASSERT_EQ(SDL_PushEvent(&down), 1) << SDL_GetError();
    window->PollEvents();
    // No separate EndFrame call is needed: one PollEvents both reads the queue and makes the new
    // pointer state visible.
    EXPECT_TRUE(Pointer::GetButtonDown());
    // The expected point is worked out from the window's real pixel size, which depends on the
    // display. The 1 - fy turns a fraction from the top into one from the bottom.
    EXPECT_EQ(Pointer::position(), Vector2(fx * static_cast<float>(window->pixelWidth()),
                                           (1 - fy) * static_cast<float>(window->pixelHeight())));

    SDL_Event copyUp = TouchCopyUp(1, 1);
    SDL_Event up = FingerUp(7, fx, fy);
    SDL_PushEvent(&copyUp);
    SDL_PushEvent(&up);
    // The second poll is the frame of the release, so up is seen here and is gone again after the
    // next poll.
    window->PollEvents();
    EXPECT_TRUE(Pointer::GetButtonUp());
    window->PollEvents();
    EXPECT_FALSE(Pointer::GetButton());
    // Both the touch and its copy went through the queue, yet one press is counted.
    EXPECT_EQ(AudioGesture::presses(), 1);
}

}  // namespace
