// Window pointer events become one pointer state per frame.

#include "platform/input/Pointer.h"
#include "platform/input/PointerCollector.h"
#include "support/TestSupport.h"

using namespace platform;

namespace {

class PointerCollectorTest : public testing_support::EngineTest {
protected:
    // Window and pixel sizes are equal here, so one window unit is one pixel until a test sets
    // other sizes.
    void SetUp() override { collector.SetSizes(100, 200, 100, 200); }
    PointerCollector collector;
};

// The coordinates default to 0, so a case may write just {Event::Press} where the position doesn't
// matter.
struct Event {
    enum Kind { Move, Press, Release, EndFrame } kind;
    float x = 0, y = 0;
};

// down and up mark the single frame of a change, while held lasts from the press until the
// release.
struct Expected {
    bool down, held, up;
};

TEST_F(PointerCollectorTest, PressesAndReleasesReachTheFrames) {
    struct Case {
        const char* name;
        std::vector<Event> events;
        std::vector<Expected> frames;  // after each EndFrame
    };
    // In the tap case the release is put off to the next frame, so down and up never share a
    // frame. Release then press inside one frame cancels out: held stays true and neither edge is
    // reported.
    const Case cases[] = {
        {"press, hold, release",
         {{Event::Press},
          {Event::EndFrame},
          {Event::EndFrame},
          {Event::Release},
          {Event::EndFrame}},
         {{true, true, false}, {false, true, false}, {false, false, true}}},
        // A quick tap inside one frame is still a press, then a release.
        {"tap inside one frame",
         {{Event::Press},
          {Event::Release},
          {Event::EndFrame},
          {Event::EndFrame},
          {Event::EndFrame}},
         {{true, true, false}, {false, false, true}, {false, false, false}}},
        {"released and pressed again inside one frame stays held",
         {{Event::Press}, {Event::EndFrame}, {Event::Release}, {Event::Press}, {Event::EndFrame}},
         {{true, true, false}, {false, true, false}}},
        {"moves alone press nothing",
         {{Event::Move, 5, 5}, {Event::EndFrame}},
         {{false, false, false}}},
    };
    for (const Case& c : cases) {
        // Pointer's state is static and outlives a case, so a button left held by one case would
        // otherwise change the first frame of the next.
        Pointer::Reset();
        // The collector also remembers the button between frames, hence a new one for each case in
        // place of the fixture's.
        PointerCollector fresh;
        fresh.SetSizes(100, 200, 100, 200);
        size_t frame = 0;
        for (const Event& e : c.events) {
            if (e.kind == Event::Move) fresh.OnMove(e.x, e.y);
            if (e.kind == Event::Press || e.kind == Event::Release)
                fresh.OnButton(e.kind == Event::Press, e.x, e.y);
            if (e.kind != Event::EndFrame) continue;
            fresh.EndFrame();
            // This has to stop the test, since the next line would read past the end of the
            // expected frames.
            ASSERT_LT(frame, c.frames.size()) << c.name;
            const Expected& want = c.frames[frame++];
            EXPECT_EQ(Pointer::GetButtonDown(), want.down) << c.name << " frame " << frame;
            EXPECT_EQ(Pointer::GetButton(), want.held) << c.name << " frame " << frame;
            EXPECT_EQ(Pointer::GetButtonUp(), want.up) << c.name << " frame " << frame;
        }
        // Catches a case that lists more expected frames than its events end.
        EXPECT_EQ(frame, c.frames.size()) << c.name;
    }
}

TEST_F(PointerCollectorTest, PositionsTurnIntoScreenPixelsFromTheBottomLeft) {
    collector.OnMove(10, 20);
    collector.EndFrame();
    // Window y grows downwards and screen y upwards, so 20 from the top of 200 becomes 180.
    EXPECT_EQ(Pointer::position(), Vector2(10, 180));
    // A button event carries a position of its own, which moves the pointer without any OnMove.
    collector.OnButton(true, 0, 200);
    collector.EndFrame();
    EXPECT_EQ(Pointer::position(), Vector2(0, 0));

    // A high-density screen has twice the pixels of its window units.
    collector.SetSizes(100, 200, 200, 400);
    collector.OnMove(10, 20);
    collector.EndFrame();
    // Both axes are doubled after the flip: 10 becomes 20, and (200 - 20) * 2 is 360.
    EXPECT_EQ(Pointer::position(), Vector2(20, 360));
}

}  // namespace
