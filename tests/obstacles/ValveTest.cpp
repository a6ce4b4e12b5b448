// The valve under a scripted pointer: a dragged ball grabs it, the pointer
// turns it, and it unwinds when let go before it is complete.

#include <cmath>

#include "obstacles/DeviceLooks.h"
#include "obstacles/Valve.h"
#include "platform/input/Pointer.h"
#include "platform/render/Camera.h"
#include "platform/scene/Registry.h"
#include "platform/scene/SceneBuilder.h"
#include "platform/scene/Validation.h"
#include "player/BallMover.h"
#include "support/TestSupport.h"

using namespace platform;

namespace {

class ProgressTarget : public Behaviour, public IGradualActivatable {
public:
    // Starts outside the 0 to 1 range, so a target that was not told anything differs from one
    // told 0.
    float progress = -1;
    void SetProgress(float p) override { progress = p; }
};
GLOOP_REGISTER(ProgressTarget, "test.ProgressTarget");

// The order of the objects matters, as the tests find them by child index: the valve is the
// target's first child, the wheel the valve's first, and the fill the gauge's first. The full turn
// is 90 degrees from a start of 10, so progress is the turned angle over 90.
std::string ValveOf(bool clockwise) {
    return std::string(R"({"objects": [
  {"id": "target", "components": [{"type": "test.ProgressTarget"}]},
  {"id": "valve", "parent": "target", "components": [
    {"type": "SphereCollider", "radius": 0.5, "isTrigger": true},
    {"type": "Valve", "_activatableTargets": [{"ref": "target", "component": "test.ProgressTarget"}],
     "_rotatingObject": {"ref": "wheel", "component": "Transform"}, "_lever": {"ref": "lever", "component": "Transform"},
     "_startRotationAngle": 10, "_rotationAngle": 90, "_clockwise": )") +
           (clockwise ? "true" : "false") + R"(}]},
  {"id": "wheel", "parent": "valve"},
  {"id": "lever", "parent": "valve", "position": [0.4, 0, 0]},
  {"id": "gauge", "parent": "valve", "components": [{"type": "Obstacles.ValveGauge",
     "_valve": {"ref": "valve", "component": "Valve"}, "_fill": {"ref": "fill", "component": "Transform"},
     "_length": 0.8}]},
  {"id": "fill", "parent": "gauge", "scale": [1, 0.1, 0.1]}]})";
}

class ValveTest : public testing_support::RuntimeTest {
protected:
    // Templates are written before the runtime starts. The camera stands 10 units in front of the
    // z = 0 plane in which the valve lies and the pointer moves.
    void SetUp() override {
        content.Write("templates/Ball.json", testing_support::kBareBallTemplate);
        content.Write("templates/Valve.json", ValveOf(true));
        content.Write("templates/ValveBack.json", ValveOf(false));
        StartRuntime();
        SceneObject* cam = runtime().world().Spawn("camera");
        cam->transform().SetPosition({0, 0, -10});
        camera = cam->AddComponent<Camera>();
    }
    // The pointer at `degrees` round the valve (0: on its left), one frame.
    void PointAt(float degrees) {
        const float r = glm::radians(degrees);
        // Counted from the left, turning like the signed angle to the left.
        const Vector3 world(-std::cos(r), std::sin(r), 0);
        const Vector3 screen = camera->WorldToScreenPoint(world);
        Pointer::Feed(true, {screen.x, screen.y});
        runtime().Frame(1.0f / 60.0f);
    }
    Valve* valve = nullptr;
    ProgressTarget* target = nullptr;
    BallMover* ball = nullptr;
    Camera* camera = nullptr;

    // Brings a valve to the grabbed state. The ball is placed at x = 3, outside the trigger's
    // radius of 0.5, so the grab comes from the direct OnTriggerEnter call. The ball must be
    // Picked and selected by then. A failed ASSERT in here leaves this helper but not the test
    // that called it.
    void Grab(const char* path) {
        target = Make<ProgressTarget>(path, {0, 0, 0});
        valve = target->transform().GetChild(0)->gameObject()->GetComponent<Valve>();
        ball = Make<BallMover>("templates/Ball.json", {3, 0, 0});
        runtime().Frame(1.0f / 60.0f);
        ball->needState = BallState::Picked;
        ball->selected = true;
        ball->SwitchState();
        // The pointer is put at 0 degrees before the grab, so the turning that follows is counted
        // from a known angle.
        PointAt(0);
        valve->OnTriggerEnter(ball->Collider());
        ASSERT_TRUE(valve->rotating());
        EXPECT_EQ(ball->currentState(), BallState::Attached);
    }
    // The pointer turns by `step` degrees a frame, `frames` times.
    float Turn(float from, float step, int frames) {
        for (int i = 1; i <= frames; ++i)
            PointAt(from + step * i);
        return from + step * frames;
    }
};

TEST_F(ValveTest, TurningAdvancesAtMostTheCapAFrameAndUnwindsWhenLetGo) {
    for (bool clockwise : {true, false}) {
        SCOPED_TRACE(clockwise ? "clockwise" : "counter-clockwise");
        // Starts a new runtime for each direction, so that the second valve does not share a scene
        // with the first.
        SetUp();
        Grab(clockwise ? "templates/Valve.json" : "templates/ValveBack.json");
        // The way that fills it, 40 degrees a frame: capped at 15.
        const float fill = clockwise ? 1.0f : -1.0f;
        // The pointer moves 80 degrees in two frames, but the valve gains 15 in each, which makes
        // 30 of 90.
        float at = Turn(0, 40 * fill, 2);
        EXPECT_NEAR(valve->progress(), 30.0f / 90, 1e-4f);
        EXPECT_NEAR(target->progress, valve->progress(), 1e-6f);
        // Back the other way: not capped.
        at = Turn(at, -20 * fill, 1);
        EXPECT_NEAR(valve->progress(), 10.0f / 90, 1e-4f);
        // Let go halfway: it unwinds at 20 degrees a second.
        at = Turn(at, 10 * fill, 3);
        ASSERT_NEAR(valve->progress(), 40.0f / 90, 1e-4f);
        ball->selected = false;
        // Sixty frames are one second, which takes 20 of the 40 degrees away. The tolerance of
        // 0.01 is 0.9 degrees, a little under three frames of unwinding.
        for (int i = 0; i < 60; ++i)
            PointAt(at);
        EXPECT_FALSE(valve->rotating());
        EXPECT_NEAR(valve->progress(), 20.0f / 90, 0.01f);
        // Two more seconds would take 40 degrees where 20 are left, so progress has to stop at
        // exactly 0 and the target has to be told so.
        for (int i = 0; i < 120; ++i)
            PointAt(at);
        EXPECT_EQ(valve->progress(), 0);
        EXPECT_EQ(target->progress, 0);
    }
}

TEST_F(ValveTest, ACompletedValveStaysCompleteWithinItsAngles) {
    Grab("templates/Valve.json");
    // The pointer turns 120 degrees, 30 more than the valve needs, and the surplus must not move
    // the wheel.
    Turn(0, 10, 12);
    EXPECT_TRUE(valve->Completed());
    Transform* wheel = &valve->transform().GetChild(0)->gameObject()->transform();
    // Start 10 + 90, never past (compared as rotations: Euler angles past 90 read back another
    // way).
    EXPECT_NEAR(std::fabs(glm::dot(wheel->localRotation(), EulerDegrees({100, 0, 0}))), 1, 1e-5f);
    // An incomplete valve would lose 20 degrees in this second; a completed one keeps its place
    // when let go.
    ball->selected = false;
    for (int i = 0; i < 60; ++i)
        PointAt(120);
    EXPECT_TRUE(valve->Completed());
}

TEST_F(ValveTest, ValidateAsksForATurnATargetAndAWheel) {
    content.Write(
        "templates/Bare.json",
        R"({"objects": [{"id": "v", "components": [{"type": "Valve", "_rotationAngle": 0}]}]})");
    Valve* bare = Make<Valve>("templates/Bare.json", {0, 0, 0});
    ValidationReport report;
    bare->Validate(report);
    std::vector<std::string> fields;
    for (const auto& p : report.problems())
        fields.push_back(p.field);
    // The fields come in the order Validate checks them. The lever is missing here as well but is
    // not reported, so a valve may go without one.
    EXPECT_EQ(fields, (std::vector<std::string>{"_activatableTargets", "_rotationAngle",
                                                "_rotatingObject"}));
}

// The gauge under the wheel fills from its left end with the valve's progress.
TEST_F(ValveTest, TheGaugeShowsTheProgressFromItsLeftEnd) {
    Grab("templates/Valve.json");
    auto* gauge = valve->gameObject()->GetComponentInChildren<Obstacles::ValveGauge>();
    ASSERT_NE(gauge, nullptr);
    Transform& fill = gauge->transform().GetChild(0)->gameObject()->transform();
    // The fill is scaled about its centre, so it must also shift to keep its left end in place.
    // With a length of 0.8 that end is at -0.4: half full means a width of 0.4 centred at -0.2.
    auto leftEnd = [&fill] { return fill.localPosition().x - 0.5f * fill.localScale().x; };
    EXPECT_NEAR(fill.localScale().x, 0, 1e-6f);
    Turn(0, 15, 3);  // 45 of 90 degrees
    // One more frame lets the gauge catch up with the valve's last progress, whichever of the two
    // updates first.
    runtime().Frame(1.0f / 60.0f);
    EXPECT_NEAR(gauge->shown(), valve->progress(), 1e-6f);
    EXPECT_NEAR(fill.localScale().x, 0.8f * valve->progress(), 1e-5f);
    EXPECT_NEAR(leftEnd(), -0.4f, 1e-5f);
    // Out of range values are shown clamped.
    for (float p : {-1.0f, 2.0f}) {
        gauge->Show(p);
        EXPECT_NEAR(fill.localScale().x, p < 0 ? 0 : 0.8f, 1e-6f) << p;
        EXPECT_NEAR(leftEnd(), -0.4f, 1e-5f) << p;
    }
}

}  // namespace
