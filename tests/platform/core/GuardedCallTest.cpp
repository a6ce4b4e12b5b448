// An exception thrown from any call the engine makes into a behaviour ends
// that call only: the frame goes on, one error line names the object and the
// call, the other behaviours' same calls still run, and the next frame is a
// normal one.

#include <gmock/gmock.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <typeinfo>
#include <vector>

#include "platform/anim/Animator.h"
#include "platform/anim/IAnimationEventReceiver.h"
#include "platform/core/Fields.h"
#include "platform/core/Screen.h"
#include "platform/input/Pointer.h"
#include "platform/physics/PhysicsFixture.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/scene/Registry.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/GraphicRaycaster.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"

using namespace platform;
using ::testing::Contains;
using ::testing::Not;

namespace {

// "label.Call@frame", one line per call any probe or the stage got.
std::vector<std::string> g_journal;

void Note(const std::string& label, const char* call) {
    g_journal.push_back(label + "." + call + "@" + std::to_string(Time::frameCount));
}

enum class Throws { BadCast, Runtime, NotAnException };

// Notes every call it gets; throws once, from the call named in `throwIn`.
class Probe : public Behaviour, public IAnimationEventReceiver {
public:
    std::string label;
    std::string throwIn;
    Throws throws = Throws::Runtime;

    void Awake() override { Call("Awake"); }
    void OnEnable() override { Call("OnEnable"); }
    void Start() override { Call("Start"); }
    void Update() override { Call("Update"); }
    void LateUpdate() override { Call("LateUpdate"); }
    void FixedUpdate() override { Call("FixedUpdate"); }
    void OnGUI() override { Call("OnGUI"); }
    void OnDisable() override { Call("OnDisable"); }
    void OnDestroy() override { Call("OnDestroy"); }
    void OnTriggerEnter(Collider*) override { Call("OnTriggerEnter"); }
    void OnTriggerStay(Collider*) override { Call("OnTriggerStay"); }
    void OnTriggerExit(Collider*) override { Call("OnTriggerExit"); }
    void OnCollisionEnter(const Collision&) override { Call("OnCollisionEnter"); }
    void OnCollisionExit(const Collision&) override { Call("OnCollisionExit"); }
    void OnBecameVisible() override { Call("OnBecameVisible"); }
    void OnBecameInvisible() override { Call("OnBecameInvisible"); }
    void OnAnimationEvent(std::string_view) override { Call("OnAnimationEvent"); }
    void Clicked() { Call("Clicked"); }
    void Fire() { Call("Fire"); }

private:
    void Call(const char* call) {
        Note(label, call);
        if (throwIn != call || thrown_) return;
        thrown_ = true;
        switch (throws) {
            case Throws::BadCast:
                throw std::bad_cast();
            case Throws::Runtime:
                throw std::runtime_error("the sink is full");
            case Throws::NotAnException:
                throw 42;
        }
    }
    bool thrown_ = false;
};
GLOOP_REGISTER(Probe, "test.GuardProbe");
GLOOP_UI_ACTION(Probe, Clicked);

// Made first, so it is called first in every pass: notes its Update and
// OnGUI (the last pass of a frame) and runs the case's action in Update.
class Stage : public Behaviour {
public:
    std::function<void(int64_t frame)> during;
    void Update() override {
        Note("stage", "Update");
        if (during) during(Time::frameCount);
    }
    void OnGUI() override { Note("stage", "OnGUI"); }
};

class GuardedCallTest : public physics_test::PhysicsTest {
protected:
    GuardedCallTest() : savedWidth_(Screen::width), savedHeight_(Screen::height) {}
    ~GuardedCallTest() override {
        Screen::width = savedWidth_;
        Screen::height = savedHeight_;
    }

    // "Level01", the root of the case's objects.
    SceneObject* Level() {
        if (!level) level = world().Spawn("Level01");
        return level;
    }
    // A new object "Level01/thrower", woken or dormant.
    SceneObject* ThrowerObject(bool dormant = false) {
        SceneObject* o = world().CreateObject("thrower", &Level()->transform());
        if (!dormant) world().Wake(o);
        return o;
    }
    // The probe that throws, then a witness on the same object that gets
    // the same calls right after it.
    void Probes(SceneObject* o) {
        thrower = o->AddComponent<Probe>();
        thrower->label = "thrower";
        thrower->throwIn = throwIn;
        thrower->throws = throws;
        witness = o->AddComponent<Probe>();
        witness->label = "witness";
    }
    // A probed object woken during a frame: its Awake and OnEnable run then.
    void WakeProbes() {
        SceneObject* o = ThrowerObject(true);
        Probes(o);
        world().Wake(o);
    }
    // A probed trigger box with a kinematic ball inside it from the start.
    void BallInTrigger() {
        SceneObject* zone = Box("thrower", {0, 0, 0}, {2, 2, 2});
        zone->transform().SetParent(&Level()->transform());
        zone->GetComponent<Collider>()->isTrigger = true;
        Probes(zone);
        ball = Body(Sphere("ball", {0, 0, 0}, 0.5f), true, false);
    }
    // A probed box with a falling ball just sunk into its top.
    void BallOnBox() {
        SceneObject* floor = Box("thrower", {0, 0, 0}, {4, 1, 4});
        floor->transform().SetParent(&Level()->transform());
        Probes(floor);
        ball = Body(Sphere("ball", {0, 0.95f, 0}, 0.5f));
    }
    // A probed cube in front of a camera.
    void CubeInView() {
        SceneObject* cam = world().Spawn("camera");
        cam->transform().SetPosition({0, 0, -10});
        cam->AddComponent<Camera>();
        SceneObject* o = ThrowerObject();
        o->AddComponent<MeshFilter>()->SetSharedMesh(Mesh::Builtin("Cube"));
        o->AddComponent<MeshRenderer>();
        Probes(o);
    }
    // A probed object whose animator plays a clip with an event at its start.
    void AnimatedProbes() {
        SceneObject* o = ThrowerObject(true);
        const Json fields = Json::parse(R"({
            "clips": [{"name": "Ring", "events": [{"time": 0, "functionName": "Ring"}]}],
            "states": [{"name": "Ringing", "clip": "Ring"}]})");
        Fields f = Fields::Reader(fields);
        o->AddComponent<Animator>()->Describe(f);
        ASSERT_TRUE(f.ok());
        Probes(o);
        world().Wake(o);
    }
    // Probes, and a button at `at` whose authored clicks go to both.
    void ButtonCallingProbes(Vector2 at) {
        Probes(ThrowerObject());
        SceneObject* canvas = world().Spawn("canvas");
        canvas->AddComponent<ui::Canvas>();
        canvas->AddComponent<ui::GraphicRaycaster>();
        SceneObject* b = world().Spawn("button", &canvas->transform());
        auto* rect = b->AddComponent<ui::RectTransform>();
        rect->anchorMin = rect->anchorMax = {0, 0};
        rect->pivot = {0.5f, 0.5f};
        rect->anchoredPosition = at;
        rect->sizeDelta = {200, 100};
        b->AddComponent<ui::Image>();
        auto* button = b->AddComponent<ui::Button>();
        for (Probe* p : {thrower, witness})
            button->onClick.persistentCalls.push_back({Ref<Object>(p), "Clicked"});
        world().Spawn("events")->AddComponent<ui::EventSystem>();
    }

    std::string throwIn;
    Throws throws = Throws::Runtime;
    SceneObject* level = nullptr;
    Probe* thrower = nullptr;
    Probe* witness = nullptr;
    Rigidbody* ball = nullptr;

private:
    int savedWidth_, savedHeight_;
};

TEST_F(GuardedCallTest, ACallThatThrowsEndsAloneAndTheFrameGoesOn) {
    struct Case {
        const char* call;  // the probe's call that throws
        Throws throws;
        const char* shown;  // the call as the error line shows it ("" = as `call`)
        std::function<void()> build;
        std::function<void(int64_t frame)> during;  // in the stage's Update
        std::vector<const char*> sameFrame;         // the thrower's later calls in that frame
        std::vector<const char*> nextFrame;         // its calls in the next frame
        bool destroyed = false;                     // no probe is left afterwards
    };
    const Vector2 buttonAt{540, 960};
    const auto none = [](int64_t) {};
    const auto probes = [this] { Probes(ThrowerObject()); };
    const auto wakeOnFrame2 = [this](int64_t f) {
        if (f == 2) WakeProbes();
    };
    const Case cases[] = {
        // Waking: a throwing Awake or OnEnable still leaves the behaviour
        // woken, enabled and started.
        {"Awake", Throws::BadCast, "", [] {}, wakeOnFrame2, {"OnEnable"}, {"Start", "Update"}},
        {"OnEnable", Throws::Runtime, "", [] {}, wakeOnFrame2, {}, {"Start", "Update"}},
        // The frame's passes.
        {"Start", Throws::Runtime, "", probes, none, {"Update", "OnGUI"}, {"Update"}},
        {"FixedUpdate", Throws::Runtime, "", probes, none, {"Update"}, {"FixedUpdate", "Update"}},
        {"Update", Throws::BadCast, "", probes, none, {"LateUpdate"}, {"Update"}},
        {"LateUpdate", Throws::NotAnException, "", probes, none, {"OnGUI"}, {"LateUpdate"}},
        {"OnGUI", Throws::Runtime, "", probes, none, {}, {"Update", "OnGUI"}},
        // Leaving: the object still goes inactive, or away.
        {"OnDisable",
         Throws::Runtime,
         "",
         probes,
         [this](int64_t f) {
             if (f == 2) level->SetActive(false);
         },
         {},
         {}},
        {"OnDestroy",
         Throws::Runtime,
         "",
         probes,
         [this](int64_t f) {
             if (f == 2) Destroy(level);
         },
         {},
         {},
         true},
        // A delayed call, due in the frame it was asked for.
        {"Fire",
         Throws::Runtime,
         "Invoke(\"Fire\")",
         probes,
         [this](int64_t f) {
             if (f != 2) return;
             for (Probe* p : {thrower, witness})
                 p->Invoke("Fire", 0, [p] { p->Fire(); });
         },
         {"LateUpdate"},
         {"Update"}},
        // Contact reports: the ball leaves the trigger on the third frame and
        // is lifted off the box on the fifth.
        {"OnTriggerEnter",
         Throws::Runtime,
         "",
         [this] { BallInTrigger(); },
         none,
         {"Update"},
         {"OnTriggerStay"}},
        {"OnTriggerStay",
         Throws::Runtime,
         "",
         [this] { BallInTrigger(); },
         none,
         {"Update"},
         {"OnTriggerStay"}},
        {"OnTriggerExit",
         Throws::BadCast,
         "",
         [this] { BallInTrigger(); },
         [this](int64_t f) {
             if (f == 3) ball->MovePosition({5, 0, 0});
         },
         {"Update"},
         {"Update"}},
        {"OnCollisionEnter",
         Throws::Runtime,
         "",
         [this] { BallOnBox(); },
         none,
         {"Update"},
         {"Update"}},
        {"OnCollisionExit",
         Throws::Runtime,
         "",
         [this] { BallOnBox(); },
         [this](int64_t f) {
             if (f == 5) ball->SetPosition({0, 10, 0});
         },
         {"Update"},
         {"Update"}},
        // Visibility: the cube is moved out of view on the third frame.
        {"OnBecameVisible",
         Throws::Runtime,
         "",
         [this] { CubeInView(); },
         none,
         {"OnGUI"},
         {"Update"}},
        {"OnBecameInvisible",
         Throws::Runtime,
         "",
         [this] { CubeInView(); },
         [this](int64_t f) {
             if (f == 3) thrower->transform().SetPosition({50, 0, 0});
         },
         {"OnGUI"},
         {"Update"}},
        // An animation event, from the animator's Update.
        {"OnAnimationEvent",
         Throws::BadCast,
         "OnAnimationEvent(\"Ring\")",
         [this] { AnimatedProbes(); },
         none,
         {"Update"},
         {"Update"}},
        // A click: pressed on the second frame, released on the third.
        {"Clicked",
         Throws::Runtime,
         "",
         [this, buttonAt] { ButtonCallingProbes(buttonAt); },
         [buttonAt](int64_t f) { Pointer::Feed(f == 2, buttonAt); },
         {"LateUpdate"},
         {"Update"}},
    };

    for (const Case& c : cases) {
        SCOPED_TRACE(c.call);
        StopRuntime();
        StaticState::ResetAll();
        StartRuntime();
        Screen::width = 1080;
        Screen::height = 1920;
        level = nullptr;
        thrower = witness = nullptr;
        throwIn = c.call;
        throws = c.throws;
        world().Spawn("stage")->AddComponent<Stage>()->during = c.during;
        c.build();
        g_journal.clear();
        log.Clear();

        // One fixed step per frame, until the call has thrown.
        for (int i = 0; i < 12 && log.Errors().empty(); ++i)
            runtime().Frame(Time::fixedDeltaTime);
        const std::string at = "@" + std::to_string(Time::frameCount);
        const std::string shown = *c.shown ? c.shown : c.call;
        const char* what = c.throws == Throws::BadCast   ? "std::bad_cast"
                           : c.throws == Throws::Runtime ? "the sink is full"
                                                         : "unknown exception";
        EXPECT_EQ(log.Errors(), std::vector<std::string>{"Level01/thrower: test.GuardProbe." +
                                                         shown + " threw: " + what});
        EXPECT_THAT(g_journal, Contains(std::string("thrower.") + c.call + at));
        EXPECT_THAT(g_journal, Contains(std::string("witness.") + c.call + at))
            << "the next behaviour's same call";
        for (const char* later : c.sameFrame)
            EXPECT_THAT(g_journal, Contains(std::string("thrower.") + later + at))
                << "the thrower's own later call";
        EXPECT_THAT(g_journal, Contains("stage.OnGUI" + at)) << "the frame went on";

        g_journal.clear();
        log.Clear();
        runtime().Frame(Time::fixedDeltaTime);
        const std::string next = "@" + std::to_string(Time::frameCount);
        EXPECT_EQ(log.Errors(), std::vector<std::string>{});
        EXPECT_THAT(g_journal, Contains("stage.Update" + next));
        EXPECT_THAT(g_journal, Contains("stage.OnGUI" + next));
        for (const char* call : c.nextFrame)
            EXPECT_THAT(g_journal, Contains(std::string("thrower.") + call + next));
        if (c.destroyed) {
            EXPECT_EQ(world().FindObjectOfType<Probe>(true), nullptr);
        } else if (c.nextFrame.empty()) {
            EXPECT_THAT(g_journal, Not(Contains("thrower.Update" + next))) << "gone inactive";
        }
    }
}

}  // namespace
