// Recording a run's pointer and seed, and replaying them to the same run.

#include "platform/app/PointerTimeline.h"
#include "platform/core/Random.h"
#include "platform/input/Pointer.h"
#include "platform/input/ScriptedPointer.h"
#include "support/TestSupport.h"

using namespace platform;

namespace {

// Writes down what each frame saw: the pointer and one random draw.
struct Witness : Behaviour {
    // The fields run down, held, up, x, y, draw. Two runs compare equal only if every field
    // matches without tolerance.
    std::vector<std::tuple<bool, bool, bool, float, float, float>> seen;
    void Update() override {
        const PointerState& p = Pointer::state();
        // One draw per frame ties the entry to the generator's state, so a wrong seed or an extra
        // draw elsewhere shows up as a mismatch.
        seen.emplace_back(p.down, p.held, p.up, p.position.x, p.position.y, Random::value());
    }
};

class PointerTimelineTest : public testing_support::RuntimeTest {};

// Runs 40 scripted frames while recording, saves the timeline, then loads it into a second runtime
// and compares what an identical Witness saw there.
TEST_F(PointerTimelineTest, AReplayedRunSeesWhatTheRecordedOneSaw) {
    content.Write("scenes/Main.json", R"({"objects": []})");
    std::vector<std::tuple<bool, bool, bool, float, float, float>> recorded;
    {
        StartRuntime("Main");
        auto* witness = runtime().world().Spawn("w")->AddComponent<Witness>();
        ScriptedPointer script;
        script.Press(3, {100, 200}).Move(10, {150, 260}).Release(20, {150, 260}).Press(30, {10, 10});
        // The script is attached before Record is handed the runtime's pollInput hook below.
        script.Attach(runtime());
        PointerTimeline timeline;
        timeline.Record(runtime(), runtime().hooks().pollInput);
        // Frame times are uneven: frames 0, 3, 6 up to 39 last 0.02 s and the other 26 last 1/60
        // s, so a replay at a fixed step would not repeat the run.
        for (int i = 0; i < 40; ++i) runtime().Frame(i % 3 == 0 ? 0.02f : 1.0f / 60.0f);
        std::string error;
        ASSERT_TRUE(timeline.Save(data.path() / "run.json", error)) << error;
        EXPECT_EQ(timeline.seed, runtime().seed());
        // Copied out here because the witness belongs to the world that StopRuntime ends.
        recorded = witness->seen;
        script.Detach();
        StopRuntime();
    }
    PointerTimeline loaded;
    std::string error;
    ASSERT_TRUE(PointerTimeline::Load(data.path() / "run.json", loaded, error)) << error;
    ASSERT_EQ(loaded.frames.size(), 40u);
    // Clears static state left by the recording run before the second runtime is built, so the
    // replay depends on the file alone.
    StaticState::ResetAll();
    Runtime replay(Runtime::Options{content.path(), data.path(), loaded.seed, 1.0f / 60, false});
    ASSERT_TRUE(replay.Start("Main"));
    auto* witness = replay.world().Spawn("w")->AddComponent<Witness>();
    loaded.Replay(replay, nullptr);
    // Each frame gets its recorded length, not the 1/60 given in the options.
    for (size_t i = 0; i < loaded.frames.size(); ++i) replay.Frame(loaded.FrameSeconds(i));
    EXPECT_TRUE(loaded.replayFinished());
    // The comparison is exact, so pointer positions must survive the trip through the JSON text
    // unchanged.
    EXPECT_EQ(witness->seen, recorded);
}

// Each case overwrites the same file with one damaged text. Load must return false and give a
// message that contains the expected part.
TEST_F(PointerTimelineTest, DamagedOrMissingFilesAreRefusedWithAReason) {
    struct Case {
        std::string text;
        const char* reasonPart;
    } cases[] = {
        {"not json", "not valid JSON"},
        {"[1, 2]", "expected an object"},
        {R"({"seed": 1})", "frames"},
        {R"({"seed": 1, "frames": [[1, 2]]})", "frame 0: a frame is"},
        {R"({"seed": 1, "frames": [[1, 2, 3, -1]]})", "seconds are out of range"},
        // Numbers beyond what their field holds are refused, never wrapped or made infinite.
        {R"({"seed": 1, "frames": [[1e400, 2, 3, 0.1]]})", "number"},
        {R"({"seed": -1, "frames": []})", "seed: -1 is out of range"},
        {R"({"seed": 1e30, "frames": []})", "seed: 1e+30 is out of range"},
        {R"({"seed": 1, "frames": [[1e10, 2, 3, 0.1]]})", "frame 0: 10000000000.0 is out of range"},
        {R"({"seed": 1, "frames": [[1, 1e39, 3, 0.1]]})", "frame 0: 1e+39 is out of range"},
        {R"({"seed": 1, "frames": [[1, 2, 3, "0.1"]]})", "frame 0: expected a number"},
        {R"({"seed": 1, "scene": 5, "frames": []})", "scene: expected a text"},
        {R"({"seed": 1, "frames": )" + std::string(300, '[') + std::string(300, ']') + "}", "nested deeper"},
    };
    for (const Case& c : cases) {
        data.Write("bad.json", c.text);
        // A fresh timeline and error per case keep an earlier message from satisfying a later
        // check.
        PointerTimeline t;
        std::string error;
        EXPECT_FALSE(PointerTimeline::Load(data.path() / "bad.json", t, error)) << c.text;
        EXPECT_NE(error.find(c.reasonPart), std::string::npos) << error;
    }
    PointerTimeline t;
    std::string error;
    EXPECT_FALSE(PointerTimeline::Load(data.path() / "none.json", t, error));
    EXPECT_NE(error.find("no such file"), std::string::npos);
}

}  // namespace
