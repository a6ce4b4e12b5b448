// The scripted pointer source: steps by frame or by time, fed through the
// runtime's input hook.

#include <vector>

#include "platform/core/Time.h"
#include "platform/input/Pointer.h"
#include "platform/input/ScriptedPointer.h"
#include "support/TestSupport.h"

namespace {

using platform::PointerState;
using platform::ScriptedPointer;
using platform::Vector2;

// A whole runtime is needed, since the script is polled through the runtime's input hook once per
// frame.
class ScriptedPointerTest : public testing_support::RuntimeTest {
protected:
    void SetUp() override { StartRuntime(); }
    // The pointer state each frame sees, frame by frame.
    std::vector<PointerState> Run(int frames) {
        std::vector<PointerState> out;
        for (int i = 0; i < frames; ++i) {
            // The state is read after the whole frame has run, so entry i of the result belongs to
            // the i-th frame of this call.
            runtime().Frame();
            out.push_back(platform::Pointer::state());
        }
        return out;
    }
};

// The size check leaves only this helper when it fails, which is enough to keep the loop from
// reading past the shorter list.
void ExpectStates(const std::vector<PointerState>& got, const std::vector<PointerState>& want) {
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < got.size(); ++i) {
        SCOPED_TRACE("frame " + std::to_string(i));
        EXPECT_EQ(got[i].down, want[i].down);
        EXPECT_EQ(got[i].held, want[i].held);
        EXPECT_EQ(got[i].up, want[i].up);
        EXPECT_EQ(got[i].position, want[i].position);
    }
}

TEST_F(ScriptedPointerTest, FramesHoldTheLastStep) {
    ScriptedPointer script;
    // Frames count from 0 at the first poll. Frame 2 has no step and keeps the press at (10, 20),
    // and frame 5 drops up but keeps the last position.
    script.Press(1, {10, 20}).Move(3, {30, 20}).Release(4, {30, 25});
    script.Attach(runtime());
    ExpectStates(Run(6), {
                             {false, false, false, {0, 0}},
                             {true, true, false, {10, 20}},
                             {false, true, false, {10, 20}},
                             {false, true, false, {30, 20}},
                             {false, false, true, {30, 25}},
                             {false, false, false, {30, 25}},
                         });
    EXPECT_TRUE(script.finished());
    // Polling goes on after the last step at frame 4, so the count is the frames run and not the
    // steps used.
    EXPECT_EQ(script.framesPolled(), 6);
}

TEST_F(ScriptedPointerTest, SecondsCountFromTheFirstPolledFrame) {
    runtime().RunFrames(3);  // the script starts late: its clock does not
    ScriptedPointer script(ScriptedPointer::Clock::Seconds);
    // At 60 frames a second: frames at 0, 1/60, 2/60...
    script.Press(0.02, {1, 1}).Release(0.06, {2, 2});
    // A step takes effect in the first frame at or after its time. Press at 0.02 falls between
    // 1/60 and 2/60 and shows in states[2]; release at 0.06 lies after 3/60 = 0.05 and shows in
    // states[4].
    script.Attach(runtime());
    const auto states = Run(5);
    EXPECT_EQ((std::vector<bool>{states[0].held, states[1].held, states[2].held, states[3].held,
                                 states[4].held}),
              (std::vector<bool>{false, false, true, true, false}));
    EXPECT_TRUE(states[4].up);
}

TEST_F(ScriptedPointerTest, StepsInOneFrameGiveTheLastStateAndOrderIsKept) {
    ScriptedPointer script;
    // All three steps fall in frame 0 and only the outcome counts: held at (3, 3), with no up for
    // the release between the presses.
    script.Press(0, {1, 1}).Release(0, {2, 2}).Press(0, {3, 3});
    script.Release(-1, {9, 9});  // before the last step: refused
    EXPECT_TRUE(log.Contains("comes before the last one", true));
    // A step that is out of order is logged and not stored, so the list stays sorted by time.
    EXPECT_EQ(script.steps().size(), 3u);
    script.Attach(runtime());
    ExpectStates(Run(1), {{true, true, false, {3, 3}}});
}

TEST_F(ScriptedPointerTest, DetachPutsThePreviousSourceBack) {
    int polled = 0;
    // Set before Attach, so this is the source that the script replaces and must later put back.
    runtime().hooks().pollInput = [&polled] { ++polled; };
    {
        ScriptedPointer script;
        script.Press(0, {5, 5});
        script.Attach(runtime());
        Run(1);
        // The script takes the place of the earlier hook and doesn't call it as well.
        EXPECT_EQ(polled, 0);
        EXPECT_TRUE(platform::Pointer::GetButton());
    }
    // The script has gone out of scope without an explicit detach, so its destructor must have
    // restored the hook. Otherwise this frame would poll an object that no longer exists.
    Run(1);
    EXPECT_EQ(polled, 1);
}

}  // namespace
