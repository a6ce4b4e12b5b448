// Moving obstacles: the endless swing, the switched travel that turns round
// where it is, the travel a valve's progress sets, the spin, the travel line,
// and a moving wall whose collider goes where it is drawn.

#include <cmath>

#include "obstacles/MovingOstacle.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/physics/Physics.h"
#include "platform/render/LineRenderer.h"
#include "platform/scene/SceneBuilder.h"
#include "platform/scene/Validation.h"
#include "support/TestSupport.h"

using namespace platform;
using Obstacles::MovingOstacle;

namespace {

// An obstacle (turned a quarter about z and scaled 2, so that its own space
// differs from the world's) with a model one unit along its x and a line in
// its own space. `fields` adds to or overrides the obstacle's fields.
std::string ObstacleOf(int moveType, const std::string& fields = "",
                       const std::string& modelComponents = "") {
    return R"({"objects": [
  {"id": "level"},
  {"id": "obstacle", "parent": "level", "rotation": [0, 0, 90], "scale": [2, 2, 2], "components": [
    {"type": "LineRenderer", "useWorldSpace": false},
    {"type": "Obstacles.MovingOstacle", "_lineRenderer": {"ref": "obstacle", "component": "LineRenderer"},
     "_model": {"ref": "model", "component": "Transform"}, "isMoving": true, "_moveType": )" +
           std::to_string(moveType) +
           R"(, "moveAmplitude": [0, 2, 0], "randomStartPosition": false)" + fields + R"(}]},
  {"id": "model", "parent": "obstacle", "position": [1, 0, 0], "rotation": [90, 0, 0], "components": [)" +
           modelComponents + R"(]}]})";
}

constexpr int kAuto = 0, kActivate = 1, kGradual = 2;

class MovingOstacleTest : public testing_support::RuntimeTest {
protected:
    void SetUp() override { StartRuntime(); }
    // A fresh obstacle from `json`, awake.
    MovingOstacle* Place(const std::string& json) {
        const std::string path = "templates/Obstacle" + std::to_string(++made_) + ".json";
        content.Write(path, json);
        std::string error;
        Template* t = runtime().content().LoadTemplate(path, error);
        EXPECT_NE(t, nullptr) << error;
        SceneObject* root = Instantiate(t, {0, 0, 0}, IdentityRotation());
        return root->GetComponentInChildren<MovingOstacle>();
    }
    void Frame(float seconds = 0.1f) { runtime().Frame(seconds); }
    static Vector3 At(MovingOstacle* o) { return o->model()->localPosition(); }

private:
    int made_ = 0;
};

void ExpectNear(const Vector3& actual, const Vector3& expected, float eps = 1e-4f) {
    EXPECT_NEAR(actual.x, expected.x, eps);
    EXPECT_NEAR(actual.y, expected.y, eps);
    EXPECT_NEAR(actual.z, expected.z, eps);
}

TEST_F(MovingOstacleTest, WakeRecordsTheTravelAndDrawsItsLineInTheObstaclesOwnSpace) {
    struct Case {
        const char* name;
        int moveType;
        bool moving;
        int points;
        Vector3 first, second;
    };
    const Case cases[] = {
        // Switched and driven travel: from the obstacle's origin to the far end.
        {"switched", kActivate, true, 2, {0, 0, 0}, {1, 2, 0}},
        {"driven", kGradual, true, 2, {0, 0, 0}, {1, 2, 0}},
        // The swing: its world position plus and minus the amplitude, brought
        // into its own space (world up is its own x, halved by the scale).
        {"swing", kAuto, true, 2, {1, 0, 0}, {-1, 0, 0}},
        // Not moving: no line at all.
        {"still", kActivate, false, 0, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MovingOstacle* o = Place(ObstacleOf(c.moveType, c.moving ? "" : R"(, "isMoving": false)"));
        ExpectNear(o->startPosition, {1, 0, 0});
        ExpectNear(o->targetPosition, {1, 2, 0});
        auto* line = o->gameObject()->GetComponent<LineRenderer>();
        ASSERT_EQ(line->positionCount(), c.points);
        if (c.points == 0) continue;
        ExpectNear(line->GetPosition(0), c.first);
        ExpectNear(line->GetPosition(1), c.second);
    }
}

TEST_F(MovingOstacleTest, SwingsWithoutARandomPhaseKeepStepAndCrossTheCentreAtMultiplesOfPi) {
    const std::string speed = R"(, "moveSpeed": 3.14159265)";
    MovingOstacle* a = Place(ObstacleOf(kAuto, speed));
    MovingOstacle* b = Place(ObstacleOf(kAuto, speed));
    float highest = 0;
    int crossings = 0;
    for (int i = 0; i < 50; ++i) {
        Frame(0.05f);
        SCOPED_TRACE(testing::Message() << "time " << Time::time);
        ExpectNear(At(a), At(b), 1e-6f);
        EXPECT_NEAR(At(a).x, 1, 1e-6f) << "the swing stays on its line";
        highest = std::max(highest, std::fabs(At(a).y));
        // Game time times the speed is a multiple of pi at every whole second.
        if (std::fabs(Time::time - std::round(Time::time)) < 1e-4) {
            ++crossings;
            EXPECT_NEAR(At(a).y, 0, 1e-3f) << "at the centre";
        }
    }
    EXPECT_EQ(crossings, 2);
    EXPECT_NEAR(highest, 2, 1e-3f) << "reaches the full amplitude at the half seconds";
}

TEST_F(MovingOstacleTest, RandomPhasesPutSwingsOutOfStep) {
    Random::InitState(11);
    const std::string fields = R"(, "randomStartPosition": true)";
    MovingOstacle* a = Place(ObstacleOf(kAuto, fields));
    MovingOstacle* b = Place(ObstacleOf(kAuto, fields));
    for (MovingOstacle* o : {a, b}) {
        EXPECT_GE(o->startPositionPhase, 0);
        EXPECT_LE(o->startPositionPhase, 3.14f);
    }
    EXPECT_NE(a->startPositionPhase, b->startPositionPhase);
    Frame(0.05f);
    const float t = float(Time::time);
    EXPECT_NEAR(At(a).y, 2 * std::sin(t + a->startPositionPhase), 1e-4f);
    EXPECT_NEAR(At(b).y, 2 * std::sin(t + b->startPositionPhase), 1e-4f);
    EXPECT_GT(std::fabs(At(a).y - At(b).y), 1e-3f);
}

TEST_F(MovingOstacleTest, SwitchedTravelTurnsRoundWhereItIsAndRestsAtTheEnds) {
    MovingOstacle* o = Place(ObstacleOf(kActivate, R"(, "moveSpeed": 1)"));
    const Vector3 start = o->startPosition;
    const Vector3 target = o->targetPosition;
    // One frame of 0.1 s moves a tenth of the travel (0.2 units) at most.
    Vector3 last = At(o);
    auto frames = [&](int n, float direction) {
        for (int i = 0; i < n; ++i) {
            Frame();
            const float moved = At(o).y - last.y;
            EXPECT_LE(std::fabs(moved), 0.2f + 1e-4f) << "no jump";
            if (direction != 0) {
                EXPECT_GT(moved * direction, 0) << "heading the way it is switched";
            }
            last = At(o);
        }
    };
    frames(2, 0);
    ExpectNear(At(o), start);
    // On, off, on and off again, each time before an end is reached.
    o->Activate();
    frames(4, 1);
    ExpectNear(At(o), glm::mix(start, target, 0.4f));
    o->Deactivate();
    frames(2, -1);
    ExpectNear(At(o), glm::mix(start, target, 0.2f));
    o->Activate();
    frames(5, 1);
    ExpectNear(At(o), glm::mix(start, target, 0.7f));
    o->Deactivate();
    frames(1, -1);
    ExpectNear(At(o), glm::mix(start, target, 0.6f));
    // Left on, it reaches the far end and stays there.
    o->Activate();
    frames(20, 0);
    ExpectNear(At(o), target);
    EXPECT_TRUE(o->isActivating());
    // Off for good: back to the start, no further.
    o->Deactivate();
    frames(20, 0);
    ExpectNear(At(o), start);
}

TEST_F(MovingOstacleTest, EachModeIgnoresTheCallsOfTheOthers) {
    struct Case {
        const char* name;
        int moveType;
        void (*call)(MovingOstacle&);
    };
    const Case cases[] = {
        // Progress is for driven obstacles only.
        {"progress on a swing", kAuto, [](MovingOstacle& o) { o.SetProgress(0.5f); }},
        {"progress on a switched one", kActivate, [](MovingOstacle& o) { o.SetProgress(0.5f); }},
        // Switching is for switched obstacles only.
        {"switching a driven one", kGradual, [](MovingOstacle& o) { o.Activate(); }},
        {"switching a swing", kAuto, [](MovingOstacle& o) { o.Activate(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A swing that never leaves its centre, so that only a wrong call moves it.
        MovingOstacle* o = Place(ObstacleOf(c.moveType, R"(, "moveSpeed": 0)"));
        Frame();
        c.call(*o);
        EXPECT_EQ(o->activatedProgress, 0);
        EXPECT_FALSE(o->isActivating());
        for (int i = 0; i < 5; ++i)
            Frame();
        ExpectNear(At(o), o->startPosition);
    }
}

TEST_F(MovingOstacleTest, ProgressPlacesADrivenObstacleWithinItsTravel) {
    struct Case {
        float progress;
        float along;  // the share of the travel the model shows
    };
    const Case cases[] = {
        {0.25f, 0.25f},
        {1, 1},
        // Outside [0, 1]: kept as given, shown at the end.
        {1.5f, 1},
        {-0.5f, 0},
    };
    MovingOstacle* o = Place(ObstacleOf(kGradual));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.progress);
        o->SetProgress(c.progress);
        EXPECT_EQ(o->activatedProgress, c.progress);
        ExpectNear(At(o), glm::mix(o->startPosition, o->targetPosition, c.along));
        SCOPED_TRACE("frames leave it there");
        Frame();
        ExpectNear(At(o), glm::mix(o->startPosition, o->targetPosition, c.along));
    }
}

TEST_F(MovingOstacleTest, SpinsAboutItsAxisInItsOwnFrame) {
    const Quaternion authored = EulerDegrees({90, 0, 0});
    const Quaternion aboutZ = glm::angleAxis(glm::radians(45.0f), Vector3(0, 0, 1));
    {
        SCOPED_TRACE(
            "a fixed start, even when not travelling; the axis need not be of unit length");
        MovingOstacle* o = Place(ObstacleOf(kAuto, R"(, "isMoving": false, "isRotating": true,
            "randomStartRotation": false, "rotateSpeed": 90, "rotateAxis": [0, 0, 2])"));
        EXPECT_NEAR(std::fabs(glm::dot(o->model()->localRotation(), authored)), 1, 1e-6f);
        for (int i = 0; i < 5; ++i)
            Frame();
        EXPECT_NEAR(std::fabs(glm::dot(o->model()->localRotation(), authored * aboutZ)), 1, 1e-5f);
    }
    {
        SCOPED_TRACE("a random start spin");
        Random::InitState(5);
        MovingOstacle* o = Place(ObstacleOf(kAuto, R"(, "isMoving": false, "isRotating": true,
            "rotateSpeed": 0, "rotateAxis": [0, 0, 1])"));
        EXPECT_GE(o->startRotationPhase, 0);
        EXPECT_LE(o->startRotationPhase, 180);
        EXPECT_GT(o->startRotationPhase, 0) << "drawn, not left at zero";
        const Quaternion expected =
            authored * glm::angleAxis(glm::radians(o->startRotationPhase), Vector3(0, 0, 1));
        EXPECT_NEAR(std::fabs(glm::dot(o->model()->localRotation(), expected)), 1, 1e-5f);
    }
}

TEST_F(MovingOstacleTest, AMovingWallIsHitWhereItIsDrawn) {
    // A switched slab on a kinematic body: ray casts must find it at its
    // new place, not where it started.
    MovingOstacle* o =
        Place(ObstacleOf(kActivate, R"(, "moveSpeed": 2)",
                         R"({"type": "Rigidbody", "isKinematic": true, "useGravity": false},
       {"type": "BoxCollider", "size": [0.5, 0.5, 1]})"));
    Frame();
    const Vector3 start = o->model()->position();
    const Vector3 end = o->model()->parent()->TransformPoint(o->targetPosition);
    auto hitAt = [](const Vector3& p) {
        return Physics::Raycast(p + Vector3(0, 0, -5), Vector3(0, 0, 1), 10.0f);
    };
    EXPECT_TRUE(hitAt(start));
    EXPECT_FALSE(hitAt(end));
    o->Activate();
    for (int i = 0; i < 10; ++i)
        Frame();
    ExpectNear(o->model()->position(), end);
    EXPECT_TRUE(hitAt(end));
    EXPECT_FALSE(hitAt(start));
}

TEST_F(MovingOstacleTest, ValidateAsksForAModelAnAxisATravelAndASpeed) {
    struct Case {
        const char* name;
        std::string json;
        std::vector<std::string> fields;
    };
    const Case cases[] = {
        {"complete", ObstacleOf(kActivate), {}},
        {"driven by progress needs no speed", ObstacleOf(kGradual, R"(, "moveSpeed": 0)"), {}},
        {"everything missing",
         R"({"objects": [{"id": "o", "components": [{"type": "Obstacles.MovingOstacle",
            "isMoving": true, "isRotating": true, "_moveType": 1, "moveSpeed": 0}]}]})",
         {"_model", "rotateAxis", "moveAmplitude", "moveSpeed"}},
        {"an unknown mode", ObstacleOf(7), {"_moveType"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ValidationReport report;
        Place(c.json)->Validate(report);
        std::vector<std::string> fields;
        for (const auto& p : report.problems())
            fields.push_back(p.field);
        EXPECT_EQ(fields, c.fields);
    }
}

// The shipped gate: switched on it slides up out of the way, collider and
// all, and comes back down when switched off.
class ShippedGateTest : public testing_support::RuntimeTest {};

TEST_F(ShippedGateTest, TheGateOpensAndClosesWhereRaysAndBodiesMeetIt) {
    StartShippedRuntime();
    auto* gate = Make<MovingOstacle>("templates/devices/Gate.json", {0, 0, 0});
    ASSERT_NE(gate, nullptr);
    ASSERT_EQ(gate->moveType(), MovingOstacle::MoveType::Activate);
    const float travel = gate->targetPosition.y - gate->startPosition.y;
    ASSERT_GT(travel, 1.6f) << "clears its own height";
    // Across the doorway it closes, on the walls' layer the balls stick to.
    auto blocked = [] {
        return Physics::Raycast({-2, 0, 0}, {1, 0, 0}, 4.0f,
                                LayerMask::Of(Layers::NameToLayer("Walls")));
    };
    runtime().Frame(1.0f / 60.0f);
    EXPECT_TRUE(blocked());
    gate->Activate();
    for (int i = 0; i < 90; ++i)
        runtime().Frame(1.0f / 60.0f);
    EXPECT_FALSE(blocked()) << "open";
    EXPECT_NEAR(gate->model()->localPosition().y, travel, 1e-4f);
    gate->Deactivate();
    for (int i = 0; i < 90; ++i)
        runtime().Frame(1.0f / 60.0f);
    EXPECT_TRUE(blocked()) << "shut again";
}

}  // namespace
