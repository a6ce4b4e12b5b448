// The pointer tracker and the input switch, driven by a scripted pointer
// through whole frames.

#include <string>
#include <vector>

#include "game/GameManager.h"
#include "input/ClickAndDrag.h"
#include "input/ControllerInputs.h"
#include "input/RaycastHits.h"
#include "platform/core/Screen.h"
#include "platform/input/Pointer.h"
#include "platform/input/ScriptedPointer.h"
#include "platform/ui/GraphicRaycaster.h"
#include "platform/ui/Image.h"
#include "support/TestSupport.h"

namespace {

using input::ClickAndDrag;
using input::ControllerInputs;
using input::DragingData;
using input::MouseType;
using platform::Vector2;
using platform::Vector3;

// Logged when a static query runs before any ControllerInputs has woken. Input that is merely
// switched off must stay silent, so tests look for this text both ways.
constexpr const char* kNotInited = "The inputs is not initializated!";

// A canvas with one button-sized image near the top right, and the input
// behaviour pointed at the canvas's ray caster.
constexpr const char* kScene = R"({"objects": [
  {"id": "canvas", "components": [{"type": "UI.Canvas"}, {"type": "UI.GraphicRaycaster"}]},
  {"id": "button", "parent": "canvas", "components": [
    {"type": "UI.RectTransform", "anchorMin": [0, 0], "anchorMax": [0, 0],
     "anchoredPosition": [900, 1800], "sizeDelta": [200, 200]},
    {"type": "UI.Image"}]},
  {"id": "inputs", "components": [{"type": "input.ControllerInputs",
    "_graphicRaycaster": {"ref": "canvas", "component": "UI.GraphicRaycaster"},
    "_screenInputs": {"_smoothDrag": 10}}]}]})";
// The button on a 540 x 960 screen (the canvas is scaled by a half).
const Vector2 kOnButton{450, 900};

// One event as a listener saw it. Equality is exact, floats included, which holds because the
// scripts use whole pixel positions.
struct Seen {
    std::string event;
    Vector3 lastPosition;
    Vector3 initPoint;
    Vector3 lastDeltaDrag;  // read live, inside the listener
    friend bool operator==(const Seen&, const Seen&) = default;
};

// Lets gtest print a readable mismatch. z is left out, so two records that differ only in z print
// alike.
std::ostream& operator<<(std::ostream& os, const Seen& s) {
    return os << s.event << " last(" << s.lastPosition.x << "," << s.lastPosition.y << ") init("
              << s.initPoint.x << "," << s.initPoint.y << ") delta(" << s.lastDeltaDrag.x << ","
              << s.lastDeltaDrag.y << ")";
}

class ClickAndDragTest : public testing_support::RuntimeTest {
protected:
    // The scene has to be written before the runtime starts, since starting loads it by name. The
    // level is marked as started because a tracker limited to playing levels ignores presses
    // otherwise. A failed assertion here keeps the test body from running with null pointers.
    void SetUp() override {
        content.Write("scenes/Main.json", kScene);
        StartRuntime("Main");
        platform::Screen::width = 540;
        platform::Screen::height = 960;
        GameManager::isStarted = true;
        inputs = runtime().world().FindObjectOfType<ControllerInputs>();
        caster = runtime().world().FindObjectOfType<platform::ui::GraphicRaycaster>();
        ASSERT_TRUE(inputs && caster);
        pointer.Attach(runtime());
    }

    // Subscribes with the fixture as owner. Passing false leaves out onBeginDrag, which changes
    // the tracker's behaviour and not just the record: without that listener a drag never counts
    // as begun.
    void Listen(bool beginDrag = true) {
        if (beginDrag)
            ClickAndDrag::onBeginDrag.Add(this, [this](DragingData d) { Note("begin", d); });
        ClickAndDrag::onDragging.Add(this, [this](DragingData d) { Note("drag", d); });
        ClickAndDrag::onEndDrag.Add(this, [this](DragingData d) { Note("end", d); });
        ClickAndDrag::onClicked.Add(this, [this](DragingData d) { Note("click", d); });
    }
    // The delta is worked out at the time of the call, as pointer minus last position, so it has
    // to be read here; after the frame it could differ.
    void Note(const char* what, const DragingData& d) {
        seen.push_back({what, d.lastPosition, d.initPoint, d.lastDeltaDrag()});
    }
    // Runs one whole frame and hands over its events, leaving the record empty, so an expectation
    // never sees events of an earlier frame.
    std::vector<Seen> Frame() {
        runtime().Frame();
        return std::exchange(seen, {});
    }

    ControllerInputs* inputs = nullptr;
    platform::ui::GraphicRaycaster* caster = nullptr;
    // The first argument of a scripted step is the frame it plays in, counted from zero. Steps may
    // be added after Attach, and Restart plays the script again from its first step.
    platform::ScriptedPointer pointer;
    std::vector<Seen> seen;
};

TEST_F(ClickAndDragTest, PressDragReleaseWithDeadZone) {
    Listen();
    pointer.Press(0, {100, 100})
        .Move(1, {105, 100})
        .Move(2, {108, 106})
        .Move(3, {112, 100})
        .Move(4, {130, 100});
    pointer.Release(5, {130, 100});
    const Vector3 init{100, 100, 0};
    struct FrameCase {
        std::vector<Seen> events;
        bool down, dragging;
    };
    // The last position does not advance inside the dead zone, so the first drag reports the full
    // 12 px from the press. After that it trails by one frame: with 112 stored and the pointer at
    // 130 the delta is 18. By the release it has caught up at 130, and the delta is 0.
    const std::vector<FrameCase> frames = {
        {{}, true, false},  // press
        {{}, true, false},  // 5 px: inside the dead zone
        {{}, true, false},  // exactly 10 px from the press: still inside
        // 12 px in total: the drag begins and the same frame drags.
        {{{"begin", init, init, {12, 0, 0}}, {"drag", init, init, {12, 0, 0}}}, true, true},
        {{{"drag", {112, 100, 0}, init, {18, 0, 0}}}, true, true},
        {{{"end", {130, 100, 0}, init, {0, 0, 0}}}, false, false},
    };
    // One entry is one frame, so the index in the trace is also the step number of the script. The
    // release must not read as a click in any of them, because this press turned into a drag.
    for (size_t i = 0; i < frames.size(); ++i) {
        SCOPED_TRACE("frame " + std::to_string(i));
        EXPECT_EQ(Frame(), frames[i].events);
        EXPECT_EQ(ClickAndDrag::isClickedDown, frames[i].down);
        EXPECT_EQ(ClickAndDrag::isDragging(), frames[i].dragging);
        EXPECT_FALSE(ClickAndDrag::isClicked());
    }
    // The press point outlives the release; ending a drag does not clear it.
    EXPECT_EQ(inputs->screenInputs().dragingData().initPoint, init);
}

TEST_F(ClickAndDragTest, ClickLastsUntilTheNextStep) {
    Listen();
    pointer.Press(0, {50, 60}).Release(1, {50, 60});
    EXPECT_TRUE(Frame().empty());
    // The click comes with the release, not the press. The flag then stays up until the tracker's
    // next step, which gives other code the rest of this frame to poll it.
    EXPECT_EQ(Frame(), (std::vector<Seen>{{"click", {50, 60, 0}, {50, 60, 0}, {0, 0, 0}}}));
    EXPECT_TRUE(ClickAndDrag::isClicked());
    EXPECT_FALSE(ClickAndDrag::isClickedDown);
    EXPECT_TRUE(Frame().empty());
    EXPECT_FALSE(ClickAndDrag::isClicked());
}

TEST_F(ClickAndDragTest, WithoutBeginListenerADragEndsAsAClick) {
    Listen(false);
    pointer.Press(0, {0, 0}).Move(1, {40, 0}).Release(2, {40, 0});
    EXPECT_TRUE(Frame().empty());
    // The pointer is 40 px from the press, well out of the dead zone, so onDragging fires, yet the
    // dragging state is not entered. The release therefore takes the click path and not the end
    // path.
    EXPECT_EQ(Frame(), (std::vector<Seen>{{"drag", {0, 0, 0}, {0, 0, 0}, {40, 0, 0}}}));
    EXPECT_FALSE(ClickAndDrag::isDragging());
    EXPECT_EQ(Frame(), (std::vector<Seen>{{"click", {40, 0, 0}, {0, 0, 0}, {0, 0, 0}}}));
    EXPECT_TRUE(ClickAndDrag::isClicked());
}

TEST_F(ClickAndDragTest, RemovedListenerHearsNothing) {
    int calls = 0;
    // The address of the counter serves as the owner key, and RemoveAll drops what was added under
    // it. The click flag is still set below, as it does not depend on having listeners.
    ClickAndDrag::onClicked.Add(&calls, [&calls](DragingData) { ++calls; });
    ClickAndDrag::onClicked.RemoveAll(&calls);
    pointer.Press(0, {1, 1}).Release(1, {1, 1});
    Frame();
    Frame();
    EXPECT_TRUE(ClickAndDrag::isClicked());
    EXPECT_EQ(calls, 0);
}

TEST_F(ClickAndDragTest, InputsOffAnswerFalseAndHideTheRelease) {
    Listen();
    ControllerInputs::enableInputs = false;
    pointer.Press(0, {10, 10}).Release(1, {10, 10});
    Frame();
    // The raw pointer still reports the press, which shows that the false answers below come from
    // the switch and not from a missing press.
    EXPECT_TRUE(platform::Pointer::GetButtonDown());
    EXPECT_FALSE(ControllerInputs::OnMouse(MouseType::Down));
    EXPECT_FALSE(ControllerInputs::OnMouse(MouseType::Non));
    EXPECT_FALSE(ControllerInputs::OnMouse());
    EXPECT_FALSE(ClickAndDrag::isClickedDown);
    EXPECT_TRUE(Frame().empty());
    EXPECT_FALSE(ClickAndDrag::isClicked());

    // A press seen with input on, released while it is off, stays down.
    ControllerInputs::enableInputs = true;
    pointer.Restart();
    Frame();
    EXPECT_TRUE(ClickAndDrag::isClickedDown);
    // The release plays while input is off, so the tracker never hears of it and raises no event.
    // Its pressed state is left as it was, and code that turns input off in mid-press has to
    // expect that.
    ControllerInputs::enableInputs = false;
    EXPECT_TRUE(Frame().empty());
    EXPECT_TRUE(ClickAndDrag::isClickedDown);
    EXPECT_FALSE(log.Contains(kNotInited, false));
}

TEST_F(ClickAndDragTest, OnlyWhileALevelIsPlaying) {
    Listen();
    pointer.Press(0, {10, 10}).Release(1, {10, 10});
    // No level is running in either round. With the limit on, the press is ignored and the release
    // has nothing to finish; with it off, the press is recorded and the next frame yields one
    // click.
    for (bool justOnLevelPlaying : {true, false}) {
        SCOPED_TRACE(justOnLevelPlaying);
        GameManager::isStarted = false;
        inputs->screenInputs()._justOnLevelPlaying = justOnLevelPlaying;
        pointer.Restart();
        Frame();
        EXPECT_EQ(ClickAndDrag::isClickedDown, !justOnLevelPlaying);
        EXPECT_EQ(Frame().size(), justOnLevelPlaying ? 0u : 1u);
    }
    // A press held when the level ends stays recorded.
    GameManager::isStarted = true;
    inputs->screenInputs()._justOnLevelPlaying = true;
    pointer.Restart();
    Frame();
    // Winning stops play just as an unstarted level does, so the scripted release in the next
    // frame does not reach the tracker.
    GameManager::isWin = true;
    EXPECT_TRUE(Frame().empty());
    EXPECT_TRUE(ClickAndDrag::isClickedDown);
}

TEST_F(ClickAndDragTest, DisableKeepsThePressAndEnableReturnsToIdle) {
    Listen();
    pointer.Press(0, {0, 0}).Move(1, {50, 0});
    Frame();
    Frame();
    ASSERT_TRUE(ClickAndDrag::isDragging());
    // Disable ends the dragging state but keeps the press; it is Enable that clears it. The two
    // are therefore not mirror images, and a press held across Disable stays visible until Enable
    // runs.
    inputs->screenInputs().Disable();
    EXPECT_FALSE(ClickAndDrag::isDragging());
    EXPECT_TRUE(ClickAndDrag::isClickedDown);
    inputs->screenInputs().Enable();
    EXPECT_FALSE(ClickAndDrag::isClickedDown);
    EXPECT_EQ(inputs->screenInputs().dragingData().initPoint, Vector3(0));
}

TEST_F(ClickAndDragTest, QueriesFollowThePointerPhases) {
    pointer.Press(0, {1, 2}).Move(1, {3, 4}).Release(2, {3, 4});
    struct Phase {
        bool non, down, up, any;
    };
    // Frame by frame: pressed, held, released, idle. Non answers true for as long as the pointer
    // is down, the press frame included, while Down and Up last one frame each. The call without a
    // type is true in any of the three phases.
    for (const Phase& p : {Phase{true, true, false, true}, Phase{true, false, false, true},
                           Phase{false, false, true, true}, Phase{false, false, false, false}}) {
        Frame();
        EXPECT_EQ(ControllerInputs::OnMouse(MouseType::Non), p.non);
        EXPECT_EQ(ControllerInputs::OnMouse(MouseType::Down), p.down);
        EXPECT_EQ(ControllerInputs::OnMouse(MouseType::Up), p.up);
        EXPECT_EQ(ControllerInputs::OnMouse(), p.any);
    }
}

TEST_F(ClickAndDragTest, PressOverUICountsOnlyWhenIgnoringUI) {
    Listen();
    pointer.Press(0, kOnButton).Release(1, kOnButton);
    for (bool ignoreUI : {true, false}) {
        SCOPED_TRACE(ignoreUI);
        // True lets a press over the canvas through to the tracker; false drops it. In both rounds
        // the release over the button leaves the tracker idle and raises no event.
        inputs->screenInputs()._ignoreUI = ignoreUI;
        pointer.Restart();
        Frame();
        EXPECT_EQ(ClickAndDrag::isClickedDown, ignoreUI);
        // Lifted over the button: never a click of ours.
        EXPECT_TRUE(Frame().empty());
        EXPECT_FALSE(ClickAndDrag::isClicked());
        EXPECT_FALSE(ClickAndDrag::isClickedDown);
    }
}

TEST_F(ClickAndDragTest, ReleaseOverUIEndsADragButIsNoClick) {
    Listen();
    struct Case {
        Vector2 moveTo;  // then released over the button
        std::vector<std::string> events;
    };
    // In the first row the release lands 350 px across and 800 px up from the press, yet no drag
    // starts, since the pointer had not left the dead zone while it was held. In the second the
    // move of 200 px has already begun one.
    const Case cases[] = {
        {{100, 100}, {}},                        // never moved: no click
        {{300, 100}, {"begin", "drag", "end"}},  // a drag still ends
    };
    for (const Case& c : cases) {
        platform::ScriptedPointer script;
        // Each row attaches a script of its own in place of the fixture's, and its three steps
        // match the three frames run below.
        script.Press(0, {100, 100}).Move(1, c.moveTo).Release(2, kOnButton);
        script.Attach(runtime());
        std::vector<std::string> names;
        for (int i = 0; i < 3; ++i)
            for (const Seen& s : Frame())
                names.push_back(s.event);
        EXPECT_EQ(names, c.events);
        EXPECT_FALSE(ClickAndDrag::isClicked());
        EXPECT_FALSE(ClickAndDrag::isDragging());
    }
}

TEST_F(ClickAndDragTest, QueriesOverTheUI) {
    const platform::Ref<platform::ui::GraphicRaycaster> ui(caster);
    pointer.Press(0, {100, 100}).Release(1, {100, 100}).Press(2, kOnButton).Move(3, kOnButton);
    Frame();
    EXPECT_TRUE(input::RaycastHits::GetRaycastResults(ui).empty());
    EXPECT_FALSE(ControllerInputs::OnClickUI(ui));
    // Refusing presses over the UI has no effect here, because this one lands on an empty part of
    // the canvas.
    EXPECT_TRUE(ControllerInputs::OnMouse(MouseType::Down, ui, false));
    Frame();
    Frame();  // down over the button
    const auto hits = input::RaycastHits::GetRaycastResults(ui);
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0].gameObject->name, "button");
    // A given position replaces the pointer's own: the pointer is on the button now, but (100,
    // 100) is not.
    EXPECT_EQ(input::RaycastHits::GetRaycastResults(ui, Vector3(100, 100, 0)).size(), 0u);
    // Looks for the component type on what the ray hit. The button carries an Image, so that is
    // found; ControllerInputs sits on another object and gives null.
    EXPECT_NE(input::RaycastHits::ObjectRaycasterCanvas<platform::ui::Image>(ui), nullptr);
    EXPECT_EQ(input::RaycastHits::ObjectRaycasterCanvas<ControllerInputs>(ui), nullptr);
    EXPECT_TRUE(ControllerInputs::OnClickUI(ui));
    EXPECT_FALSE(ControllerInputs::OnClickUI({}));
    struct Query {
        bool ignoreUI;
        bool down, any;
    };
    for (const Query& q : {Query{true, true, true}, Query{false, false, false}}) {
        EXPECT_EQ(ControllerInputs::OnMouse(MouseType::Down, ui, q.ignoreUI), q.down);
        EXPECT_EQ(ControllerInputs::OnMouse(ui, q.ignoreUI), q.any);
    }
    Frame();  // held over the button: only presses are filtered
    EXPECT_TRUE(ControllerInputs::OnMouse(MouseType::Non, ui, false));
    // The two forms part here. Given a phase, a held pointer over the button passes even with the
    // UI respected; without one, it is refused.
    EXPECT_FALSE(ControllerInputs::OnMouse(ui, false));
    // The UI test alone does not ask whether input is on.
    ControllerInputs::enableInputs = false;
    EXPECT_TRUE(ControllerInputs::OnClickUI(ui));
    EXPECT_FALSE(ControllerInputs::OnMouse(ui, true));
}

// Starts without the shared scene, so a test can author its own.
class ControllerInputsContentTest : public testing_support::RuntimeTest {};

TEST_F(ControllerInputsContentTest, TrackerAndPlaneAuthoredInsideTheBehaviour) {
    content.Write("scenes/Inputs.json",
                  R"({"objects": [{"id": "i", "components": [{"type": "input.ControllerInputs",
        "_initEnableInputs": false,
        "_screenInputs": {"_justOnLevelPlaying": false, "_ignoreUI": false, "_smoothDrag": 7.5},
        "_crossInputs": {"_offset": 2, "_normalAxis": 1}}]}]})");
    StartRuntime("Inputs");
    auto* loaded = runtime().world().FindObjectOfType<ControllerInputs>();
    ASSERT_NE(loaded, nullptr);
    EXPECT_TRUE(ControllerInputs::isInited());
    // The static switch takes its value from the authored _initEnableInputs when the behaviour
    // wakes, so content can start a scene with input off.
    EXPECT_FALSE(ControllerInputs::enableInputs);
    EXPECT_FALSE(loaded->screenInputs()._justOnLevelPlaying);
    EXPECT_FALSE(loaded->screenInputs()._ignoreUI);
    EXPECT_EQ(loaded->screenInputs()._smoothDrag, 7.5f);
    EXPECT_TRUE(loaded->screenInputs().isInited());
    EXPECT_EQ(loaded->crossInputs()._offset, 2);
    // The axis is authored as a number, and 1 stands for Horizontal. Reordering the enum would
    // change the meaning of existing scenes.
    EXPECT_EQ(loaded->crossInputs()._normalAxis, input::NormalAxis::Horizontal);
    EXPECT_TRUE(input::CrossInputs::isInited());
}

// Starts no runtime, so no ControllerInputs has woken when the queries run.
class BeforeWakeTest : public testing_support::EngineTest {};

TEST_F(BeforeWakeTest, EveryQueryLogsOnceAndAnswersFalse) {
    // The pointer is pressed and the switch is on, which leaves the missing behaviour as the
    // reason for the false answers.
    platform::Pointer::Feed(true, {5, 5});
    ControllerInputs::enableInputs = true;
    EXPECT_FALSE(ControllerInputs::OnMouse(MouseType::Down));
    EXPECT_EQ(log.Count(kNotInited), 1);
    EXPECT_FALSE(ControllerInputs::OnMouse(MouseType::Non));
    EXPECT_FALSE(ControllerInputs::OnMouse());
    // One line per query, three in all: the message is repeated on every call and not held back
    // after the first.
    EXPECT_EQ(log.Count(kNotInited), 3);
    EXPECT_FALSE(ControllerInputs::isInited());
}

}  // namespace
