// The pin: one drop when switched, down for good, and the destruction of
// what meets it by the type rule, dropped or not.

#include "draggables/Box.h"
#include "obstacles/DestructibleObstacle.h"
#include "obstacles/DeviceTestSupport.h"
#include "obstacles/Peen.h"
#include "platform/core/Transform.h"
#include "platform/render/LineRenderer.h"

using namespace platform;
using Obstacles::Peen;

namespace {

// A mount drawing the drop line, and the pin two units below it on a
// kinematic body with its trigger. `fields` adds to the pin's fields.
std::string PinOf(const std::string& fields = "") {
    // `fields` is pasted straight after the last field of the component, so it has to begin with
    // its own comma, as in `, "_loweringHeight": 1.5`. The empty default leaves valid JSON.
    return R"({"objects": [
  {"id": "mount", "components": [{"type": "LineRenderer", "useWorldSpace": false}]},
  {"id": "pin", "parent": "mount", "position": [0, -2, 0], "components": [
    {"type": "Rigidbody", "isKinematic": true, "useGravity": false},
    {"type": "BoxCollider", "size": [0.2, 1, 0.2], "isTrigger": true},
    {"type": "Obstacles.Peen", "_movableObject": {"ref": "pin", "component": "Transform"},
     "_lineRenderer": {"ref": "mount", "component": "LineRenderer"})" +
           fields + R"(}]}]})";
}

// Something destructible of a given type, its collider on the Default layer.
std::string WallOf(int type) {
    // The type goes in as its number. The whole version starts active and the broken one inactive,
    // which is the state before destruction.
    return R"({"objects": [{"id": "wall", "components": [
    {"type": "BoxCollider", "size": [0.5, 0.5, 0.5]},
    {"type": "Obstacles.DestructibleObstacle", "_destructType": )" +
           std::to_string(type) + R"(, "_switchObject": true,
     "_collider": {"ref": "wall", "component": "BoxCollider"},
     "_wholeVersion": {"ref": "whole"}, "_destructedVersion": {"ref": "broken"}}]},
  {"id": "whole", "parent": "wall"}, {"id": "broken", "parent": "wall", "active": false}]})";
}

// Kinematic and without gravity, the box stays where it is placed, so a meeting with the pin comes
// from the pin's movement alone.
constexpr const char* kBox = R"({"objects": [
  {"id": "box", "components": [
    {"type": "Rigidbody", "mass": 1, "isKinematic": true, "useGravity": false},
    {"type": "BoxCollider", "size": [0.5, 0.5, 0.5]},
    {"type": "Box", "_obstacleLayer": ["Walls"],
     "_rigidBody": {"ref": "box", "component": "Rigidbody"},
     "_collider": {"ref": "box", "component": "BoxCollider"},
     "_wholeVersion": {"ref": "whole"}, "_destructedVersion": {"ref": "broken"}}]},
  {"id": "whole", "parent": "box"}, {"id": "broken", "parent": "box", "active": false}]})";

// The destruct types as the JSON fields store them.
constexpr int kObstacle = 0, kDraggable = 1, kAnything = 2;

class PeenTest : public testing_support::DeviceTest {
protected:
    void SetUp() override { StartRuntime(); }
    // Measured against the mount, so the heights in the tests do not depend on where the pair is
    // placed.
    static float Height(Peen* p) { return p->transform().localPosition().y; }
};

TEST_F(PeenTest, StartMeasuresTheDropAndDrawsItsLineFromTheMount) {
    Peen* pin = PlaceFor<Peen>(PinOf(R"(, "_loweringHeight": 1.5)"));
    // The positions are read after a step because the pin measures them when it starts, not when
    // it is placed.
    Steps(1);
    EXPECT_EQ(pin->startLocalPos(), Vector3(0, -2, 0));
    // The drop is subtracted from the starting height: -2 - 1.5 = -3.5. The line, in the mount's
    // own space, runs from the mount's origin to that lowest point and not to where the pin hangs
    // now.
    EXPECT_EQ(pin->targetLocalPos(), Vector3(0, -3.5f, 0));
    auto* line = pin->transform().parent()->gameObject()->GetComponent<LineRenderer>();
    ASSERT_EQ(line->positionCount(), 2);
    EXPECT_EQ(line->GetPosition(0), Vector3(0));
    EXPECT_EQ(line->GetPosition(1), Vector3(0, -3.5f, 0));
}

TEST_F(PeenTest, DropsOnceInAFifthOfASecondAndStaysDown) {
    Peen* pin = PlaceFor<Peen>(PinOf());
    Frames(2, 0.05f);
    EXPECT_FALSE(pin->activated());
    EXPECT_FLOAT_EQ(Height(pin), -2) << "hangs until switched";
    pin->Deactivate();
    Frames(2, 0.05f);
    EXPECT_FLOAT_EQ(Height(pin), -2) << "switching off does nothing";

    pin->Activate();
    EXPECT_TRUE(pin->activated());
    // Activate takes the first step itself. With 0.75 units a step the pin is already at -2.75
    // here, and the loop then sees -3.5, -4.25 and -5.
    float last = Height(pin);
    int frames = 0;
    // The margin allows for rounding at the bottom, and the limit of 20 frames ends the loop if
    // the pin does not land.
    while (Height(pin) > -5 + 1e-5f && frames < 20) {
        Frames(1, 0.05f);
        ++frames;
        EXPECT_LE(Height(pin), last) << "only down";
        EXPECT_LE(last - Height(pin), 0.75f + 1e-4f) << "a quarter of the drop per frame, no jump";
        // A restart would lift the pin back towards -2 or add frames, so the checks on height and
        // on the frame count would both notice it.
        if (frames == 1) pin->Activate();  // again, mid-drop: no restart
        last = Height(pin);
    }
    // The switching frame's step and three more: 0.2 s for 3 units.
    EXPECT_EQ(frames, 3);
    EXPECT_FLOAT_EQ(Height(pin), -5);

    // Down for good: neither a later switch nor switching off moves it.
    pin->Activate();
    pin->Deactivate();
    // Ten frames are 0.5 s, longer than a whole drop of 0.2 s, so a second drop or a return would
    // have time to show.
    for (int i = 0; i < 10; ++i) {
        Frames(1, 0.05f);
        EXPECT_FLOAT_EQ(Height(pin), -5);
    }
}

TEST_F(PeenTest, DestroysWhatMeetsItByTheTypeRuleDroppedOrNot) {
    struct Case {
        int pin, target;
        bool destroyed;
    };
    const Case cases[] = {
        // Same types, and anything on either side.
        {kObstacle, kObstacle, true},
        {kDraggable, kDraggable, true},
        {kAnything, kObstacle, true},
        {kDraggable, kAnything, true},
        // Different types.
        {kDraggable, kObstacle, false},
        {kObstacle, kDraggable, false},
    };
    float x = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "pin " << c.pin << ", target " << c.target);
        // Placing the pin advances x by 10, and the target then uses the same x. The targets sit
        // 50 units down, far beyond the drop, so the pin meets them through the direct
        // OnTriggerEnter call below and not through physics.
        Peen* pin = PlaceFor<Peen>(PinOf(R"(, "_destructType": )" + std::to_string(c.pin)),
                                   {x += 10, 0, 0});
        auto* target = PlaceFor<Obstacles::DestructibleObstacle>(WallOf(c.target), {x, -50, 0});
        Steps(1);
        pin->OnTriggerEnter(target->gameObject()->GetComponent<Collider>());
        EXPECT_EQ(target->Destructed(), c.destroyed);
        // The pin was not switched in these cases, so the destruction cannot depend on a drop.
        EXPECT_FALSE(pin->activated());
    }
    SCOPED_TRACE("something that cannot be destroyed is let be");
    Peen* pin = PlaceFor<Peen>(PinOf(), {x += 10, 0, 0});
    Steps(1);
    // A collider with nothing destructible on it, then no collider: both calls must simply return.
    pin->OnTriggerEnter(Toucher("Default"));
    pin->OnTriggerEnter(nullptr);
}

TEST_F(PeenTest, DroppedOntoABoxItBreaksIt) {
    // Type 1 is Draggable, which the box must match to break. With the mount at the origin, the
    // resting pin ends at -2.5 and the box begins at -3.65, so they are 1.15 apart. The landed pin
    // spans -5.5 to -4.5 and has passed the box, which ends at -4.15. They overlap only while the
    // pin's centre is between -3.15 and -4.65, about 0.1 s, so the hit has to be noticed during
    // the drop.
    Peen* pin = PlaceFor<Peen>(PinOf(R"(, "_destructType": 1)"));
    // Below the pin's reach at rest, within its drop.
    Box* box = PlaceFor<Box>(kBox, {0, -3.9f, 0});
    // These steps before switching show that the hanging pin does not reach the box.
    Steps(5);
    EXPECT_FALSE(box->Destructed());
    pin->Activate();
    Steps(15);
    EXPECT_TRUE(box->Destructed());
}

TEST_F(PeenTest, ValidateAsksForWhatDropsATriggerAndASpeed) {
    struct Case {
        const char* name;
        std::string json;
        // Compared in order, so a change in the order of Validate's checks fails the test too. The
        // empty name is the missing trigger, a problem of the object and not of a field; type 5
        // lies outside the 0 to 2 used here.
        std::vector<std::string> fields;
    };
    const Case cases[] = {
        {"complete", PinOf(), {}},
        {"never lands", PinOf(R"(, "_loweringSpeed": 0)"), {"_loweringSpeed"}},
        {"nothing to drop, nothing to feel with",
         R"({"objects": [{"id": "o", "components": [{"type": "Obstacles.Peen", "_destructType": 5}]}]})",
         {"", "_movableObject", "_destructType"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ValidationReport report;
        PlaceFor<Peen>(c.json)->Validate(report);
        std::vector<std::string> fields;
        for (const auto& p : report.problems())
            fields.push_back(p.field);
        EXPECT_EQ(fields, c.fields);
    }
}

}  // namespace
