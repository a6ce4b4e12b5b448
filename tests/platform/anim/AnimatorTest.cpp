// Animator parameters by hashed name, keyframed clips, states chosen by
// parameters, and animation events.

#include <string>
#include <vector>

#include "platform/anim/Animator.h"
#include "platform/anim/IAnimationEventReceiver.h"
#include "platform/core/Fields.h"
#include "platform/core/Time.h"
#include "platform/render/MeshRenderer.h"
#include "platform/scene/Registry.h"
#include "platform/scene/Validation.h"
#include "support/TestSupport.h"

using namespace platform;

namespace {

// Writes down each event with the clip time it arrived at.
class EventLog : public Behaviour, public IAnimationEventReceiver {
public:
    // The list is static, so a test can read it without finding the component. It is shared by
    // every test in the process, which is why the fixture empties it.
    static inline std::vector<std::string> heard;
    // Each entry joins the event's name and the state that is current during the call, such as
    // "Halfway@Open". The animator is looked up on the same object and used without a null check,
    // so an EventLog must sit beside an Animator.
    void OnAnimationEvent(std::string_view name) override {
        auto* animator = GetComponent<Animator>();
        heard.push_back(std::string(name) + "@" + animator->currentState());
    }
    void Describe(Fields&) override {}
};
// The registered name must match the component type that Load writes into the scene JSON.
GLOOP_REGISTER(EventLog, "test.AnimEventLog");

// Each test writes a scene, starts a runtime on it and steps that runtime by hand, so clip time
// moves only as far as the test asks.
class AnimatorTest : public testing_support::RuntimeTest {
protected:
    // GoogleTest builds a new fixture for each test, so events heard in an earlier test are gone
    // before the scene loads.
    AnimatorTest() { EventLog::heard.clear(); }
    // One object "a" with an animator (its fields given as JSON text) and
    // a renderer and an event log; a child "arm".
    Animator* Load(const std::string& animatorFields) {
        // The fields are pasted in after "type" and its comma, so they must be a non-empty run of
        // JSON members with no outer braces and no trailing comma. The scene has to be written
        // before StartRuntime loads it.
        content.Write("scenes/Main.json", R"({"objects": [
            {"id": "a", "components": [{"type": "MeshRenderer"}, {"type": "test.AnimEventLog"},
                {"type": "Animator", )" + animatorFields +
                                              R"(}]},
            {"id": "arm", "name": "arm", "parent": "a"}]})");
        StartRuntime("Main");
        // The pointer is not owned by the caller. Tests assert it is not null before using it,
        // since the search finds nothing if the animator was not created.
        return runtime().world().FindObjectOfType<Animator>();
    }
    // Frames of 0.1 s.
    void Frames(int n) {
        for (int i = 0; i < n; ++i)
            runtime().Frame(0.1f);
    }
};

// The tracks of Open end at different times: scale at 2 s, the others at 1 s. Its first color key
// has three numbers and its second four, which covers a left-out alpha counting as 1. Closed has
// no clip, and as the first state with no defaultState given it is where the animator starts.
constexpr const char* kDoorClips = R"("clips": [
    {"name": "Open", "tracks": [
        {"property": "localPosition", "keys": [{"time": 0, "value": [0, 0, 0]}, {"time": 1, "value": [2, 4, 0]}]},
        {"property": "localScale", "keys": [{"time": 0, "value": [1, 1, 1]}, {"time": 2, "value": [3, 1, 1]}]},
        {"property": "color", "keys": [{"time": 0, "value": [1, 0, 0]}, {"time": 1, "value": [0, 0, 1, 0]}]},
        {"property": "localRotation", "path": "arm",
         "keys": [{"time": 0, "value": [0, 0, 0]}, {"time": 1, "value": [0, 90, 0]}]}],
     "events": [{"time": 0.45, "functionName": "Halfway"}]},
    {"name": "Spin", "loop": true, "tracks": [
        {"property": "localPosition", "keys": [{"time": 0, "value": [0, 0, 0]}, {"time": 1, "value": [1, 0, 0]}]}],
     "events": [{"time": 0, "functionName": "Lap"}]}],
    "parameters": [{"name": "open", "type": "trigger"}, {"name": "spinning", "type": "bool"}],
    "states": [{"name": "Closed"}, {"name": "Open", "clip": "Open"}, {"name": "Spin", "clip": "Spin"}],
    "transitions": [{"from": "Closed", "to": "Open", "parameter": "open"},
                    {"from": "*", "to": "Spin", "parameter": "spinning", "value": true},
                    {"from": "Spin", "to": "Closed", "parameter": "spinning", "value": false}])";

TEST_F(AnimatorTest, BoolsAndTriggersByHash) {
    Animator* animator = Load(
        R"("parameters": [{"name": "activate", "type": "bool"}, {"name": "shot", "type": "trigger"}])");
    ASSERT_NE(animator, nullptr);
    const int activate = Animator::StringToHash("activate");
    // The second string is put together at run time, so equal hashes show that the characters
    // count and not the address of a literal.
    EXPECT_EQ(activate, Animator::StringToHash(std::string("activ") + "ate"));
    EXPECT_NE(activate, Animator::StringToHash("unlock"));
    EXPECT_FALSE(animator->GetBool(activate));
    animator->SetBool(activate, true);
    // Set by hash and read by name: both ways must reach the same parameter.
    EXPECT_TRUE(animator->GetBool("activate"));

    animator->SetTrigger("shot");
    // Consuming a trigger also clears it, so the second call returns false. No frame runs in
    // between, so no transition could have used it up.
    EXPECT_TRUE(animator->ConsumeTrigger(Animator::StringToHash("shot")));
    EXPECT_FALSE(animator->ConsumeTrigger(Animator::StringToHash("shot")));

    animator->SetBool("missing", true);
    EXPECT_TRUE(log.Contains("no bool parameter", true));
}

TEST_F(AnimatorTest, TracksSampledAtTimes) {
    Animator* animator = Load(kDoorClips);
    ASSERT_NE(animator, nullptr);
    const AnimationClip* open = animator->FindClip("Open");
    ASSERT_NE(open, nullptr);
    // The length is the latest key of all the tracks, here the scale key at 2 s, though the other
    // tracks end at 1 s.
    EXPECT_FLOAT_EQ(open->length(), 2);
    SceneObject& a = *animator->gameObject();
    Transform& arm = a.transform().GetChild(0)->gameObject()->transform();
    struct Case {
        float time;
        Vector3 position, scale;
        Color color;
        float armYaw;
    };
    // At 0.5 s the position is halfway to (2, 4, 0), giving (1, 2, 0). The scale is only a quarter
    // of the way through its 2 s, giving 1 + 2 * 0.25 = 1.5. Alpha falls from the default 1 to 0,
    // giving 0.5, and the arm has turned 45 of its 90 degrees.
    const Case cases[] = {
        {-1, {0, 0, 0}, {1, 1, 1}, {1, 0, 0, 1}, 0},  // before the first key: held
        {0, {0, 0, 0}, {1, 1, 1}, {1, 0, 0, 1}, 0},
        {0.5f, {1, 2, 0}, {1.5f, 1, 1}, {0.5f, 0, 0.5f, 0.5f}, 45},
        {1, {2, 4, 0}, {2, 1, 1}, {0, 0, 1, 0}, 90},
        {1.5f, {2, 4, 0}, {2.5f, 1, 1}, {0, 0, 1, 0}, 90},  // past its last key: held
        {5, {2, 4, 0}, {3, 1, 1}, {0, 0, 1, 0}, 90},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("t = " + std::to_string(c.time));
        // Sampling poses the object directly, without a frame or a state, so each row depends on
        // its own time alone.
        open->Sample(a, c.time);
        EXPECT_LT(glm::distance(a.transform().localPosition(), c.position), 1e-5f);
        EXPECT_LT(glm::distance(a.transform().localScale(), c.scale), 1e-5f);
        const Color got = a.GetComponent<Renderer>()->EffectiveColor("_BaseColor");
        EXPECT_NEAR(got.r, c.color.r, 1e-5f);
        EXPECT_NEAR(got.b, c.color.b, 1e-5f);
        EXPECT_NEAR(got.a, c.color.a, 1e-5f);
        EXPECT_NEAR(arm.localEulerAngles().y, c.armYaw, 1e-3f);
    }
}

TEST_F(AnimatorTest, TriggerStartsAClipThatRunsOnceWithItsEvent) {
    Animator* animator = Load(kDoorClips);
    ASSERT_NE(animator, nullptr);
    Transform& t = animator->transform();
    // Without the trigger the animator stays in Closed, which has no clip to move the object, so
    // the position can be compared exactly.
    Frames(3);
    EXPECT_EQ(animator->currentState(), "Closed");
    EXPECT_EQ(t.localPosition(), Vector3(0));

    animator->SetTrigger("open");
    Frames(1);  // enters Open and plays its first 0.1 s
    EXPECT_EQ(animator->currentState(), "Open");
    // Taking the transition used up the trigger. Were it still set, it would open the door again
    // on the next return to Closed.
    EXPECT_FALSE(animator->ConsumeTrigger(Animator::StringToHash("open")));
    EXPECT_NEAR(t.localPosition().x, 0.2f, 1e-4f);
    Frames(3);  // 0.4 s: the event at 0.45 is still ahead
    EXPECT_TRUE(EventLog::heard.empty());
    // The fifth frame moves the clip from 0.4 s to 0.5 s and so crosses the event at 0.45.
    Frames(1);
    EXPECT_EQ(EventLog::heard, (std::vector<std::string>{"Halfway@Open"}));
    Frames(30);  // past the end: held there, the event not again
    EXPECT_EQ(EventLog::heard.size(), 1u);
    // By now 3.5 s have been played. A clip that does not loop stops its time at its length, 2 s,
    // instead of counting on.
    EXPECT_FLOAT_EQ(animator->stateTime(), 2);
    EXPECT_NEAR(t.localScale().x, 3, 1e-5f);
}

TEST_F(AnimatorTest, BoolsSwitchStatesAndLoopsRaiseEventsEachLap) {
    Animator* animator = Load(kDoorClips);
    ASSERT_NE(animator, nullptr);
    animator->SetBool("spinning", true);
    Frames(1);  // from any state; the lap event at 0 comes on entry
    EXPECT_EQ(animator->currentState(), "Spin");
    EXPECT_EQ(EventLog::heard, (std::vector<std::string>{"Lap@Spin"}));
    Frames(14);  // 1.5 s into a 1 s loop
    EXPECT_EQ(EventLog::heard.size(), 2u);
    // Fifteen frames make 1.5 s, which wraps to 0.5 s. If the transition from "*" fired again
    // while its bool stayed true, the time would start over each frame and a Lap would be heard
    // each time.
    EXPECT_NEAR(animator->stateTime(), 0.5f, 1e-4f);
    EXPECT_NEAR(animator->transform().localPosition().x, 0.5f, 1e-4f);
    // The any-state transition does not restart the state it leads to.
    EXPECT_EQ(animator->currentState(), "Spin");

    animator->SetBool("spinning", false);
    Frames(1);
    EXPECT_EQ(animator->currentState(), "Closed");
    // Paused time holds the pose.
    animator->SetBool("spinning", true);
    Frames(1);
    const float at = animator->stateTime();
    // Frames still run at a time scale of 0, but they add no clip time.
    Time::timeScale = 0;
    Frames(5);
    EXPECT_FLOAT_EQ(animator->stateTime(), at);
}

TEST_F(AnimatorTest, EventsOnFrameBoundariesComeOnce) {
    Animator* animator = Load(R"("clips": [{"name": "Beat", "loop": true,
        "events": [{"time": 0, "functionName": "Lap"}, {"time": 0.5, "functionName": "Half"}, {"time": 1, "functionName": "End"}]}],
        "states": [{"name": "Beat", "clip": "Beat"}])");
    ASSERT_NE(animator, nullptr);
    // Quarter seconds land exactly on every event time.
    for (int i = 0; i < 8; ++i)
        runtime().Frame(0.25f);
    // Two seconds make two laps. The end of one lap and the start of the next are the same
    // instant, so the frames reaching 1 s and 2 s raise End and then Lap. With the Lap on entry
    // and a Half in each lap, that makes seven events.
    EXPECT_EQ(EventLog::heard,
              (std::vector<std::string>{"Lap@Beat", "Half@Beat", "End@Beat", "Lap@Beat",
                                        "Half@Beat", "End@Beat", "Lap@Beat"}));
}

TEST_F(AnimatorTest, PlayByNameAndAuthoringProblems) {
    Animator* animator = Load(kDoorClips);
    ASSERT_NE(animator, nullptr);
    EXPECT_TRUE(animator->Play("Open"));
    EXPECT_FALSE(animator->Play("Nowhere"));
    EXPECT_TRUE(log.Contains("no state 'Nowhere'", true));
    // A failed Play leaves the current state alone. The earlier Play took effect at once, with no
    // frame run.
    EXPECT_EQ(animator->currentState(), "Open");
    ValidationReport clean;
    animator->Validate(clean);
    EXPECT_TRUE(clean.empty());
}

TEST(AnimationContent, ProblemsAreReported) {
    struct Case {
        const char* json;
        const char* message;
    };
    const Case cases[] = {
        {R"({"property": "size", "keys": []})", "expected localPosition"},
        {R"({"property": "localScale", "keys": [{"time": 0, "value": [1, 1]}]})",
         "expected 3 numbers"},
        {R"({"property": "color", "keys": [{"time": 0, "value": [1, 1, 1, 1, 1]}]})",
         "expected 3 or 4 numbers"},
        {R"({"property": "localPosition", "keys": [{"time": 1, "value": [0, 0, 0]}, {"time": 0, "value": [1, 1, 1]}]})",
         "in time order"},
    };
    for (const Case& c : cases) {
        AnimationTrack track;
        const auto problems = ReadRecord(Json::parse(c.json), track);
        // Each row holds a single mistake and must give exactly one problem. This is an ASSERT
        // because the next line reads the first element.
        ASSERT_EQ(problems.size(), 1u) << c.json;
        EXPECT_NE(problems[0].message.find(c.message), std::string::npos) << problems[0].message;
    }
}

TEST_F(AnimatorTest, ValidationFindsMissingNames) {
    Animator* animator = Load(R"("parameters": [{"name": "go", "type": "trigger"}],
        "states": [{"name": "Idle", "clip": "Gone"}],
        "transitions": [{"from": "Idle", "to": "Run", "parameter": "went"}], "defaultState": "Idle")");
    ASSERT_NE(animator, nullptr);
    ValidationReport report;
    animator->Validate(report);
    std::vector<std::string> messages;
    for (const auto& p : report.problems())
        messages.push_back(p.message);
    // The missing clip comes first, then the transition's unknown target and its unknown
    // parameter. Idle exists, so neither "from" nor defaultState adds a message.
    EXPECT_EQ(messages, (std::vector<std::string>{"state 'Idle': no clip 'Gone'", "no state 'Run'",
                                                  "no parameter 'went'"}));
}

}  // namespace
