// Lasers: where a beam ends against walls and moving boxes, its pulse, how
// it is switched, the receivers an activating beam holds on, and what a
// damaging beam does to what it touches, by layer.

#include <cmath>
#include <filesystem>

#include "draggables/Box.h"
#include "draggables/Core.h"
#include "game/GameDelegate.h"
#include "game/GameManager.h"
#include "obstacles/ActivatingLaser.h"
#include "obstacles/DamagingLaser.h"
#include "obstacles/DeviceTestSupport.h"
#include "obstacles/LaserLook.h"
#include "obstacles/LaserReceiver.h"
#include "platform/core/Time.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/scene/Registry.h"
#include "platform/scene/SceneBuilder.h"
#include "platform/scene/Validation.h"
#include "player/BallMover.h"
#include "support/TestSupport.h"

using namespace platform;
using Obstacles::ActivatingLaser;
using Obstacles::DamagingLaser;
using Obstacles::Laser;
using Obstacles::LaserReceiver;

namespace {

// Counts what a receiver asks of it.
class BeamTargetCounter : public Behaviour, public IActivatable {
public:
    // Counts calls, not state: a second Activate without a Deactivate in between shows as on = 2.
    // That is how the tests tell a target switched once from one switched again on each step.
    int on = 0, off = 0;
    void Activate() override { ++on; }
    void Deactivate() override { ++off; }
};
// Registered because kReceiver names this type in JSON, both as a component and as the receiver's
// target. Crate below has no such line, since the tests add it in code with AddComponent.
GLOOP_REGISTER(BeamTargetCounter, "test.BeamTargetCounter");

// Destructible, counting the calls it gets.
class Crate : public Behaviour, public IDestructables {
public:
    // Counts past the first call, although Destructed() is true from 1 on. The tests compare the
    // count with the number of steps taken, so it must not be capped.
    int destructs = 0;
    Event<> listeners;
    DestructType Type() const override { return DestructType::Obstacle; }
    bool Destructed() const override { return destructs > 0; }
    // The listeners are kept and handed back but not called: Destruct below raises nothing, so a
    // test that waits for the event on a Crate would wait in vain.
    Event<> OnDestructed() const override { return listeners; }
    void SetOnDestructed(Event<> l) override { listeners = std::move(l); }
    // Leaves the object and its collider in place, so a beam meets the same crate again on the
    // next step and the count goes on rising.
    void Destruct() override { ++destructs; }
};

// A laser at the origin whose beam starts 0.1 along +x from a muzzle child.
// Its line is 0.1 wide at the near end (width curve 0.5 .. 1 times 0.2).
// `fields` adds to the laser's fields; `keys` replaces the curve's keys.
std::string LaserOf(
    const char* type, const std::string& fields = "",
    const std::string& keys = R"([{"time": 0, "value": 0.5}, {"time": 1, "value": 1}])") {
    // The arguments are spliced in as raw JSON. `fields` follows the _rayDirection entry, so it
    // has to begin with a comma, and `keys` has to be a whole array. A field given again in
    // `fields` comes second in the object; the "a long direction" case below relies on that later
    // value being the one read.
    return std::string(R"({"objects": [
  {"id": "laser", "components": [
    {"type": "LineRenderer", "widthMultiplier": 0.2, "widthCurve": {"keys": )") +
           keys + R"(}},
    {"type": ")" +
           type + R"(", "_lineRenderer": {"ref": "laser", "component": "LineRenderer"},
     "_rayOrigin": {"ref": "muzzle", "component": "Transform"}, "_rayDirection": [1, 0, 0])" +
           fields + R"(}]},
  {"id": "muzzle", "parent": "laser", "position": [0.1, 0, 0]}]})";
}

// A receiver: a solid cube with a lamp whose material is dark grey, and a
// counter it switches.
constexpr const char* kReceiver = R"({"objects": [
  {"id": "receiver", "components": [
    {"type": "BoxCollider", "size": [0.4, 0.4, 0.4]},
    {"type": "Obstacles.LaserReceiver", "_indicatorRenderer": {"ref": "lamp", "component": "MeshRenderer"},
     "_activatableTargets": [{"ref": "receiver", "component": "test.BeamTargetCounter"}],
     "_activateColor": [0, 1, 0, 1], "_colorFadeTime": 0.5},
    {"type": "test.BeamTargetCounter"}]},
  {"id": "lamp", "parent": "receiver", "components": [
    {"type": "MeshFilter", "mesh": "Sphere"},
    {"type": "MeshRenderer", "materials": [{"asset": "materials/Lamp.json"}]}]}]})";

// At file scope because CountLoss is a plain function that captures nothing. The value outlives a
// single test and a restart of the runtime, so SetUp and the layer test set it back to 0
// themselves.
int losses = 0;
void CountLoss() {
    ++losses;
}

// Runs hand-made lasers, receivers and blocks in the small "Main" scene of the game manager. The
// table tests that need an empty world call StopRuntime and StartRuntime("Main") per case; the
// content files written here stay valid across those restarts.
class LaserTest : public testing_support::RuntimeTest {
protected:
    void SetUp() override {
        // The scene and its assets have to be written before StartRuntime("Main") loads them. The
        // game manager in it is what lets a beam on the body lose the level.
        testing_support::WriteGameManagerScene(content);
        content.Write("materials/Lamp.json",
                      R"({"type": "Material", "_BaseColor": [0.2, 0.2, 0.2, 1]})");
        content.Write("templates/Receiver.json", kReceiver);
        StartRuntime("Main");
        losses = 0;
        // Added once per test, after the start. The layer test restarts the runtime for its cases
        // without adding it again and still expects its losses to be counted, so the listener has
        // to outlive StopRuntime.
        GameDelegate::onLose.Add(&CountLoss);
    }
    template <class T>
    T* Place(const std::string& json, Vector3 at = {0, 0, 0}) {
        // A new number per call gives each JSON text a path of its own, so two lasers with
        // different fields in one test can't be taken for the same template. The count runs on
        // across restarts within a test.
        const std::string path = "templates/Made" + std::to_string(++made_) + ".json";
        content.Write(path, json);
        return Make<T>(path, at);
    }
    // A static box (no rigid body), like a wall.
    SceneObject* Block(Vector3 at, Vector3 size, int layer = 0) {
        SceneObject* o = runtime().world().Spawn("block");
        o->layer = layer;
        o->transform().SetPosition(at);
        // `size` is the full width, not half of it: a block 1 wide at x = 5 has its near face at
        // 4.5, which is where the tests expect a beam along +x to end.
        o->AddComponent<BoxCollider>()->size = size;
        return o;
    }
    // One frame of exactly the fixed step per turn, so that n frames mean n physics steps. The
    // tests that count hits per step depend on this.
    void Step(int n = 1) {
        for (int i = 0; i < n; ++i)
            runtime().Frame(Time::fixedDeltaTime);
    }

private:
    int made_ = 0;
};

Vector3 End(const Laser* l) {
    // The last point is the far end of the beam. back() needs a non-empty list; a beam that is off
    // still has its points, all moved to zero, so this works for it too.
    return l->positions().back();
}

// Compares axis by axis with an absolute tolerance. The checks don't stop the test, so one call
// can report up to three axes.
void ExpectNear(const Vector3& actual, const Vector3& expected, float eps = 1e-4f) {
    EXPECT_NEAR(actual.x, expected.x, eps);
    EXPECT_NEAR(actual.y, expected.y, eps);
    EXPECT_NEAR(actual.z, expected.z, eps);
}

// ---- the beam ---------------------------------------------------------------

TEST_F(LaserTest, TheBeamEndsOnTheFirstSolidThingOrAHundredUnitsOut) {
    // Walls 1 wide across the beam, centred at x.
    struct Wall {
        // The members after x have defaults, so {5} is a solid wall on the Default layer and {2,
        // true} a trigger there.
        float x;
        bool trigger = false;
        const char* layer = "Default";
    };
    struct Case {
        const char* name;
        std::vector<Wall> walls;
        Vector3 end;
        bool queriesHitTriggers = false;  // as the game's project says
    };
    // A miss ends at 100.1: the reach of 100 is measured from the muzzle at x = 0.1, not from the
    // laser. A hit ends at the wall's x less 0.5. The wall at 101 has its near face at 100.5, just
    // out of reach. In the two-wall case the farther wall is made first, so the order of creation
    // can't give the right answer by chance.
    const Case cases[] = {
        {"nothing in the way", {}, {100.1f, 0, 0}},
        {"a wall", {{5}}, {4.5f, 0, 0}},
        {"the nearer of two walls", {{8}, {3}}, {2.5f, 0, 0}},
        {"a trigger is passed through", {{2, true}, {6}}, {5.5f, 0, 0}},
        {"unless the project's queries hit triggers", {{2, true}, {6}}, {1.5f, 0, 0}, true},
        {"a collider on Ignore Raycast is passed through",
         {{2, false, "Ignore Raycast"}, {6}},
         {5.5f, 0, 0}},
        {"a wall beyond the reach", {{101}}, {100.1f, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // SetUp has already started a runtime, so it is stopped first. The fresh world holds none
        // of the walls of the case before.
        StopRuntime();
        StartRuntime("Main");
        // Set in both directions on each pass, after the start, so that the one case that turns it
        // on can't affect those after it.
        Physics::SetQueriesHitTriggers(c.queriesHitTriggers);
        for (const Wall& w : c.walls)
            Block({w.x, 0, 0}, {1, 4, 1}, Layers::NameToLayer(w.layer))
                ->GetComponent<BoxCollider>()
                ->isTrigger = w.trigger;
        auto* laser = Place<DamagingLaser>(LaserOf("Obstacles.DamagingLaser"));
        // The beam is worked out in a step, not when the laser is placed, so its points are read
        // after this.
        Step();
        const auto& points = laser->positions();
        ExpectNear(points.front(), {0.1f, 0, 0});
        ExpectNear(End(laser), c.end);
        // Ten equal segments, handed to the line as they are.
        const Vector3 step = (c.end - points.front()) / 10.0f;
        // For the wall at 5 a segment is (4.5 - 0.1) / 10 = 0.44 long. The tolerance is wider than
        // elsewhere because points up to 100 units out lose digits when neighbours are subtracted.
        for (int i = 1; i < Laser::kPointCount; ++i)
            ExpectNear(points[i] - points[i - 1], step, 1e-3f);
        const auto* line = laser->lineRenderer();
        // Stops the test before GetPosition(10) if the line has a different number of points. Ten
        // segments need eleven points, so index 10 is the far end.
        ASSERT_EQ(line->positionCount(), Laser::kPointCount);
        ExpectNear(line->GetPosition(10), c.end);
        // The hits in the table end at 5.5 or nearer and the misses at 100.1, so the end alone
        // tells whether something was hit.
        EXPECT_EQ(laser->hasHit(), c.end.x < 100);
    }
}

TEST_F(LaserTest, TheBeamFollowsABoxMovedThroughItStepByStep) {
    // The wall behind the box, with its near face at 5.5. The beam has to fall back to it whenever
    // the box is out of the way.
    Block({6, 0, 0}, {1, 4, 1});
    SceneObject* box = runtime().world().Spawn("box");
    box->transform().SetPosition({3, 5, 0});
    box->AddComponent<BoxCollider>()->size = Vector3(0.5f);
    auto* rb = box->AddComponent<Rigidbody>();
    // Kinematic, so that gravity doesn't pull the box down and it goes just where MovePosition
    // sends it.
    rb->SetIsKinematic(true);
    auto* laser = Place<DamagingLaser>(LaserOf("Obstacles.DamagingLaser"));
    Step();
    // Each row: where the box is sent, then where the beam ends once the box
    // has got there (the step that moves it ends with it in place; the ray
    // of the next step sees it).
    struct Row {
        Vector3 box;
        float endX;
    };
    // The box is 0.5 wide, so its near face is 0.25 before its centre: 3 - 0.25 = 2.75. At y = 0.2
    // it spans -0.05 to 0.45 and covers the centre line at y = 0. At y = -0.3 its top is at -0.05,
    // under that line, and the end is back on the wall.
    const Row rows[] = {
        {{3, 5, 0}, 5.5f},      // above the beam: the wall
        {{3, 0.2f, 0}, 2.75f},  // its lower half across the beam
        {{2, 0, 0}, 1.75f},     // carried toward the laser
        {{4, 0, 0}, 3.75f},     // and away
        {{4, -0.3f, 0}, 5.5f},  // its top edge just below the beam
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << "box at " << r.box.x << ", " << r.box.y);
        rb->MovePosition(r.box);
        Step(2);
        ExpectNear(End(laser), {r.endX, 0, 0});
    }
}

TEST_F(LaserTest, TheFarEndPulsesBetweenTheNearWidthAndFullWidth) {
    struct Case {
        const char* name;
        float frequency, near;
    };
    // Key 1 = 1 - pingpong(time × frequency, 1 - key 0): period 2 (1 - key 0) / frequency.
    const Case cases[] = {
        {"half width, once a second", 1, 0.5f},
        {"a fifth, twice as fast", 2, 0.2f},
        {"as wide as the near end: no swing", 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StopRuntime();
        StartRuntime("Main");
        // The near value is written into key 0 and key 1 starts at 1, so the pulse has 1 - near to
        // swing through: 0.5, 0.8 and 0 in the three cases.
        const std::string keys =
            R"([{"time": 0, "value": )" + std::to_string(c.near) + R"(}, {"time": 1, "value": 1}])";
        auto* laser = Place<DamagingLaser>(
            LaserOf("Obstacles.DamagingLaser",
                    R"(, "_rayPulseFrequency": )" + std::to_string(c.frequency), keys));
        const float length = 1 - c.near;
        // Both start outside the range of the pulse, so the first sample replaces them.
        float lowest = 2, highest = -1;
        // The run has to be long enough to reach both ends of the swing, or the two checks after
        // the loop fail. The periods are 1 s in the first case and 0.8 s in the second.
        for (int i = 0; i < 150; ++i) {
            Step();
            const AnimationCurve curve = laser->lineRenderer()->widthCurve();
            // Guards the reads of keys()[0] and keys()[1] below.
            ASSERT_EQ(curve.length(), 2);
            EXPECT_FLOAT_EQ(curve.keys()[0].value, c.near) << "the near end stays";
            const float x = Time::time * c.frequency;
            // Pingpong by hand: the remainder over a full there-and-back, then its distance from
            // the turning point. With frequency 1 and length 0.5, time 0.3 gives r = 0.3, a
            // pingpong of 0.5 - 0.2 = 0.3 and a width key of 0.7. At time 0.8 it is on its way
            // back: 0.5 - 0.3 = 0.2, so the key is 0.8. With length 0 the remainder is not a
            // number, which is why the next line doesn't use it then.
            const float r = std::fmod(x, 2 * length);
            const float expected = length > 0 ? 1 - (length - std::fabs(r - length)) : 1;
            EXPECT_NEAR(curve.keys()[1].value, expected, 1e-4f) << "time " << Time::time;
            lowest = std::min(lowest, curve.keys()[1].value);
            highest = std::max(highest, curve.keys()[1].value);
        }
        // Samples fall on steps, not exactly on the turning points. The key changes by frequency
        // times the fixed step each time, so the nearest sample can be up to half of that short of
        // the end.
        EXPECT_NEAR(lowest, c.near, 0.03f);
        EXPECT_NEAR(highest, 1, 0.03f);
    }
}

TEST_F(LaserTest, ActivateSwitchesOnAndDeactivateOffWhateverCameBefore) {
    struct Case {
        const char* name;
        // With activateSwitchesOff the two calls trade places: Activate turns the beam off and
        // Deactivate turns it on. Neither is a toggle, which the rows with a repeated call show.
        bool onAtStart, activateSwitchesOff;
        const char* calls;  // a: Activate, d: Deactivate, each followed by a step
        bool on;
    };
    const Case cases[] = {
        {"two buttons activating", false, false, "aa", true},
        {"switched off twice", true, false, "dd", false},
        {"on, off, on", false, false, "ada", true},
        {"activating a beam already on", true, false, "a", true},
        // A button that switches a beam off, and a held button that keeps it off.
        {"activating switches off", true, true, "a", false},
        {"activated twice: still off", true, true, "aa", false},
        {"and the release switches on", true, true, "ad", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The defaults are not relied on: both flags are written out for each case.
        std::string fields = std::string(R"(, "_activeOnStart": )") +
                             (c.onAtStart ? "true" : "false") + R"(, "_activateSwitchesOff": )" +
                             (c.activateSwitchesOff ? "true" : "false");
        auto* laser = Place<DamagingLaser>(LaserOf("Obstacles.DamagingLaser", fields));
        Step();
        EXPECT_EQ(laser->activated(), c.onAtStart);
        for (const char* call = c.calls; *call; ++call) {
            if (*call == 'a')
                laser->Activate();
            else
                laser->Deactivate();
            Step();
        }
        // The last call decides, whatever the state before it. For "ad" with the calls swapped,
        // Activate leaves the beam off and Deactivate turns it on.
        EXPECT_EQ(laser->activated(), c.on);
        // A beam that is off lies collapsed at the zero point.
        EXPECT_EQ(End(laser) == Vector3(0), !c.on);
        // The cases share one runtime here, so the laser is removed, with a step to let the world
        // act on it, before the next one is placed at the same spot.
        runtime().world().Destroy(laser->gameObject());
        Step();
    }
}

TEST_F(LaserTest, ABeamCollapsesAtOnceAndIsDrawnAgainFromTheNextStep) {
    auto* laser = Place<DamagingLaser>(LaserOf("Obstacles.DamagingLaser"));
    // Placed after the laser but before the first step, so the first ray already meets it. Its
    // near face is at 3 - 0.5 = 2.5.
    Block({3, 0, 0}, {1, 4, 1});
    Step();
    ExpectNear(End(laser), {2.5f, 0, 0});
    laser->Deactivate();
    // Read with no step in between: Deactivate itself must clear the line and the hit, or a beam
    // that is off would stay drawn for a frame. Switching on is not symmetrical, as the checks
    // below show.
    for (const Vector3& p : laser->lineRenderer()->positions())
        EXPECT_EQ(p, Vector3(0));
    EXPECT_FALSE(laser->hasHit());
    laser->Activate();
    EXPECT_EQ(End(laser), Vector3(0)) << "not before the next step";
    Step();
    ExpectNear(End(laser), {2.5f, 0, 0});
}

// ---- activating beams and receivers ------------------------------------------

TEST_F(LaserTest, AReceiverIsOnExactlyWhileTheBeamRestsOnIt) {
    // Two receivers in the beam's line at x = 3, one at y = 0 and one at y = 1;
    // the beam is moved by moving its muzzle, which a step's ray reads at once.
    // Each step says where the muzzle goes before the step, or a switch.
    struct Case {
        const char* name;
        const char*
            steps;  // A: onto receiver A, B: onto B, -: into the open, o: switched off, O: on
        int aOn, aOff, bOn, bOff;
        char held;  // the receiver the beam holds at the end: 'A', 'B' or '-'
    };
    // The counts tell a switch from a state. In "AAAA" the receiver is hit four times but switched
    // on once. In "-oAO" the muzzle reaches A while the beam is off, so nothing is counted until
    // O. In "AoO" the muzzle stays where it is, and the second count for A comes from the switch
    // alone.
    const Case cases[] = {
        {"arrives", "-A", 1, 0, 0, 0, 'A'},
        {"rests for many steps: switched once", "AAAA", 1, 0, 0, 0, 'A'},
        {"arrives and leaves", "A-", 1, 1, 0, 0, '-'},
        {"leaves and comes back", "A-A", 2, 1, 0, 0, 'A'},
        // Straight from one receiver to the other in one step: the first is let
        // go and the second taken up in that step.
        {"from one straight to the other", "AB", 1, 1, 1, 0, 'B'},
        {"and back", "ABA", 2, 1, 1, 1, 'A'},
        // Switched off while on a receiver: the receiver goes off with it.
        {"switched off on it", "Ao", 1, 1, 0, 0, '-'},
        {"and on again over it", "AoO", 2, 1, 0, 0, 'A'},
        {"switched off in the open, on over it", "-oAO", 1, 0, 0, 0, 'A'},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StopRuntime();
        StartRuntime("Main");
        // The counter sits on the same object as the receiver, so the pointer serves both for the
        // counts and for finding the LaserReceiver below. The cubes are 0.4 high: A covers y from
        // -0.2 to 0.2 and B from 0.8 to 1.2, so a beam at 0, 1 or 3 meets A, B or neither.
        auto* a = Make<BeamTargetCounter>("templates/Receiver.json", {3, 0, 0});
        auto* b = Make<BeamTargetCounter>("templates/Receiver.json", {3, 1, 0});
        auto* laser = Place<ActivatingLaser>(LaserOf("Obstacles.ActivatingLaser"));
        // The muzzle is the laser's one child in LaserOf. Another child put before it there would
        // break this index.
        Transform* muzzle = laser->transform().GetChild(0);
        // Moved out of the way before the first step. Left at y = 0, the beam would reach A at
        // once and the counts would not start from 0.
        muzzle->SetPosition({0.1f, 3, 0});
        Step();
        for (const char* s = c.steps; *s; ++s) {
            switch (*s) {
                case 'A':
                    muzzle->SetPosition({0.1f, 0, 0});
                    break;
                case 'B':
                    muzzle->SetPosition({0.1f, 1, 0});
                    break;
                case '-':
                    muzzle->SetPosition({0.1f, 3, 0});
                    break;
                case 'o':
                    laser->Deactivate();
                    break;
                case 'O':
                    laser->Activate();
                    break;
            }
            Step();
        }
        EXPECT_EQ(a->on, c.aOn);
        EXPECT_EQ(a->off, c.aOff);
        EXPECT_EQ(b->on, c.bOn);
        EXPECT_EQ(b->off, c.bOff);
        // Null when the beam rests on no receiver. Comparing the pointers also catches a beam that
        // still holds the receiver it has left, which the counts alone might not place.
        const LaserReceiver* held = laser->receiver();
        const LaserReceiver* expected = c.held == 'A'   ? a->GetComponent<LaserReceiver>()
                                        : c.held == 'B' ? b->GetComponent<LaserReceiver>()
                                                        : nullptr;
        EXPECT_EQ(held, expected);
    }
}

TEST_F(LaserTest, ABoxCarriedIntoTheBeamSwitchesTheReceiverOff) {
    auto* target = Make<BeamTargetCounter>("templates/Receiver.json", {4, 0, 0});
    auto* laser = Place<ActivatingLaser>(LaserOf("Obstacles.ActivatingLaser"));
    // Starts at y = 3, clear of the beam, and is later moved to x = 2, between the muzzle and the
    // receiver at x = 4.
    SceneObject* box = runtime().world().Spawn("box");
    box->transform().SetPosition({2, 3, 0});
    box->AddComponent<BoxCollider>()->size = Vector3(0.5f);
    auto* rb = box->AddComponent<Rigidbody>();
    rb->SetIsKinematic(true);
    Step(2);
    // One, though two steps have passed: holding the receiver doesn't activate it again.
    EXPECT_EQ(target->on, 1);
    rb->MovePosition({2, 0, 0});
    Step(2);
    EXPECT_EQ(target->off, 1);
    EXPECT_EQ(laser->receiver(), nullptr);
    // The box's near face, 2 - 0.25. The beam ends there, so the receiver behind it is no longer
    // hit and is let go.
    ExpectNear(End(laser), {1.75f, 0, 0});
    rb->MovePosition({2, 3, 0});
    Step(2);
    EXPECT_EQ(target->on, 2);
}

TEST_F(LaserTest, TheIndicatorFadesFromTheColourItHasReached) {
    auto* target = Make<BeamTargetCounter>("templates/Receiver.json", {3, 0, 0});
    auto* receiver = target->GetComponent<LaserReceiver>();
    auto* lamp = target->transform().GetChild(0)->gameObject()->GetComponent<Renderer>();
    // The receiver has to have run before its start colour is read.
    Step();
    EXPECT_FLOAT_EQ(receiver->startColor().r, 0.2f) << "read from the lamp's material";
    EXPECT_FALSE(lamp->HasPropertyBlock()) << "written by the first fade";
    // 0.1 s frames against a 0.5 s fade: a fifth of the way per frame.
    auto frame = [&] { runtime().Frame(0.1f); };
    // Called directly, with no laser in the scene, so nothing but the test switches the receiver.
    receiver->Activate();
    EXPECT_EQ(target->on, 1) << "the targets first";
    for (int i = 0; i < 2; ++i)
        frame();
    const Color mid = lamp->EffectiveColor("_BaseColor");
    // Two frames are 0.2 s of the 0.5 s fade, so green is on its way from 0.2 to 1 and at neither
    // end. The bounds are wide so as not to fix the exact course of the fade.
    EXPECT_GT(mid.g, 0.3f);
    EXPECT_LT(mid.g, 0.9f);
    // Back before the fade is done: from the colour reached, not from green.
    receiver->Deactivate();
    // Read with no frame since Deactivate, and yet expected to differ from `mid`: the new fade
    // takes its first share within the call. It must be less than `mid` but still above 0.2, so it
    // has neither jumped to green nor straight to dark.
    const Color first = lamp->EffectiveColor("_BaseColor");
    EXPECT_LT(first.g, mid.g);
    EXPECT_GT(first.g, 0.2f);
    // Eight frames are 0.8 s, more than the 0.5 s a fade takes, so the colour has settled by the
    // check.
    for (int i = 0; i < 8; ++i)
        frame();
    EXPECT_NEAR(lamp->EffectiveColor("_BaseColor").g, 0.2f, 1e-5f);
    receiver->Activate();
    for (int i = 0; i < 8; ++i)
        frame();
    const Color lit = receiver->shownColor();
    EXPECT_NEAR(lit.g, 1, 1e-5f);
    EXPECT_NEAR(lit.r, 0, 1e-5f);
    // Two calls to Activate and one to Deactivate in the whole test: the frames of a fade don't
    // switch the targets again.
    EXPECT_EQ(target->on, 2);
    EXPECT_EQ(target->off, 1);
}

// ---- damaging beams ------------------------------------------------------------

TEST_F(LaserTest, WhatADamagingBeamDoesGoesByLayerThenByWhatTheThingIs) {
    const int body = Layers::NameToLayer("Body"), hands = Layers::NameToLayer("Balls"), other = 0;
    // What the struck object carries besides its collider. BallOnParent puts the mover on the
    // holder above it, so the beam has to look up from the collider to find the ball.
    enum Extra { Nothing, BallOnIt, BallOnParent, CrateOnIt, CrateAndCore };
    struct Case {
        const char* name;
        int layer;
        Extra extra;
        bool lost, recovering, destroyed;
    };
    // The layer is settled first. A crate on the body's layer loses the level and is not
    // destroyed, and a crate on the hands' layer is left alone. Only on another layer does being
    // destructible count, and there a Core on the same object spares it.
    const Case cases[] = {
        {"the body: the level is lost", body, Nothing, true, false, false},
        {"body before destruction", body, CrateOnIt, true, false, false},
        {"a hand's ball", hands, BallOnIt, false, true, false},
        {"a hand collider on a child of its ball", hands, BallOnParent, false, true, false},
        {"on the hands layer without a ball: left alone", hands, Nothing, false, false, false},
        {"hands before destruction", hands, CrateOnIt, false, false, false},
        {"something destructible", other, CrateOnIt, false, false, true},
        {"destructible, but carrying a core", other, CrateAndCore, false, false, false},
        {"a plain wall", other, Nothing, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StopRuntime();
        StartRuntime("Main");
        // The counter is at file scope and the restart doesn't touch it, so the loss of the case
        // before has to be cleared here.
        losses = 0;
        SceneObject* holder = runtime().world().Spawn("holder");
        holder->transform().SetPosition({3, 0, 0});
        BallMover* ball = c.extra == BallOnParent ? holder->AddComponent<BallMover>() : nullptr;
        // A child of the holder with no position of its own set, so the holder's x = 3 puts it in
        // the beam.
        SceneObject* thing = runtime().world().Spawn("thing", &holder->transform());
        thing->layer = c.layer;
        thing->AddComponent<SphereCollider>()->radius = 0.3f;
        if (c.extra == BallOnIt) ball = thing->AddComponent<BallMover>();
        Crate* crate = c.extra == CrateOnIt || c.extra == CrateAndCore
                           ? thing->AddComponent<Crate>()
                           : nullptr;
        if (c.extra == CrateAndCore) thing->AddComponent<Core>();
        Place<DamagingLaser>(LaserOf("Obstacles.DamagingLaser",
                                     R"(, "_bodyMask": ["Body"], "_handsMask": ["Balls"])"));
        Step(5);
        EXPECT_EQ(losses, c.lost ? 1 : 0) << "lost once, however long the beam stays";
        // isLost is static and the first two cases set it, so the cases after them also depend on
        // the restart to clear it.
        EXPECT_EQ(GameManager::isLost, c.lost);
        // Null in the cases without a mover, which are judged by the loss and the crate alone.
        if (ball) {
            EXPECT_EQ(ball->currentState() == BallState::Recovering, c.recovering);
        }
        if (crate) {
            // Only whether it was struck: the crate stays in the beam for five steps, so its count
            // is more than one.
            EXPECT_EQ(crate->destructs > 0, c.destroyed);
        }
    }
}

TEST_F(LaserTest, TheThreeRaysTouchAThingOnceAStepAndTheEdgesReachPastTheCentre) {
    // The line starts 0.1 wide: the edge rays run 0.05 either side of the centre.
    struct Case {
        const char* name;
        float y, height;  // of a crate across the beam at x = 3
        int perStep;      // Destruct calls each step
    };
    // The rays run at y = 0, 0.05 and -0.05. A crate 0.02 high at 0.05 spans 0.04 to 0.06 and
    // meets just the upper one; at 0.025 it spans 0.015 to 0.035 and slips between two rays. The
    // first crate is met by three rays and still gets one call, not three.
    const Case cases[] = {
        {"across all three rays", 0, 1, 1},
        {"only under the upper edge", 0.05f, 0.02f, 1},
        {"only under the lower edge", -0.05f, 0.02f, 1},
        {"between the centre and an edge", 0.025f, 0.02f, 0},
        {"beside the beam", 0.3f, 0.1f, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StopRuntime();
        StartRuntime("Main");
        Crate* crate = Block({3, c.y, 0}, {0.5f, c.height, 1})->AddComponent<Crate>();
        auto* laser = Place<DamagingLaser>(LaserOf("Obstacles.DamagingLaser"));
        Step();
        // Half the near width: 0.2 times the first key 0.5 is 0.1, and half of that is 0.05. The
        // offset points down; the upper edge ray runs the same distance the other way.
        ExpectNear(laser->rayOffset(), {0, -0.05f, 0});
        const int first = crate->destructs;
        EXPECT_EQ(first, c.perStep);
        Step(3);
        // One step before and three now make four, with one call in each for a crate that is
        // touched.
        EXPECT_EQ(crate->destructs, 4 * c.perStep) << "again every step it stays";
    }
}

TEST_F(LaserTest, AHandlessColliderOnTheHandsLayerLeavesTheBeamWorking) {
    const int hands = Layers::NameToLayer("Balls");
    // Nearer than the crate and 0.3 wide, so it stops the beam. It is on the hands' layer but has
    // no BallMover for the beam to find.
    SceneObject* stray = Block({2, 0, 0}, Vector3(0.3f), hands);
    Crate* crate = Block({4, 0, 0}, Vector3(0.3f))->AddComponent<Crate>();
    Place<DamagingLaser>(LaserOf("Obstacles.DamagingLaser", R"(, "_handsMask": ["Balls"])"));
    Step(3);
    EXPECT_EQ(crate->destructs, 0) << "behind the stray collider";
    runtime().world().Destroy(stray);
    Step(2);
    // The stray's hits of earlier steps are gone with them, not handled again.
    EXPECT_EQ(crate->destructs, 2);
}

// ---- content checks and the look -------------------------------------------------

TEST_F(LaserTest, ValidateAsksForALineWithTwoKeysAnOriginAUnitDirectionAndTheBody) {
    struct Case {
        const char* name;
        std::string json;
        std::vector<std::string> fields;
    };
    const std::string oneKey = R"([{"time": 0, "value": 1}])";
    // The fields are compared as a list, so the order of the problems counts as well as their
    // number. An activating laser without a body mask is complete; the same gap in a damaging one
    // is a problem.
    const Case cases[] = {
        {"complete", LaserOf("Obstacles.ActivatingLaser"), {}},
        {"one key: nothing to pulse",
         LaserOf("Obstacles.ActivatingLaser", "", oneKey),
         {"_lineRenderer"}},
        {"a damaging beam sparing the body",
         LaserOf("Obstacles.DamagingLaser", R"(, "_handsMask": ["Balls"])"),
         {"_bodyMask"}},
        {"a damaging beam reaching it",
         LaserOf("Obstacles.DamagingLaser", R"(, "_bodyMask": ["Body"])"),
         {}},
        {"no keys", LaserOf("Obstacles.ActivatingLaser", "", "[]"), {"_lineRenderer"}},
        {"a long direction",
         LaserOf("Obstacles.ActivatingLaser", R"(, "_rayDirection": [2, 0, 0])"),
         {"_rayDirection"}},
        {"nothing authored",
         R"({"objects": [{"id": "l", "components": [{"type": "Obstacles.DamagingLaser",
            "_rayDirection": [0, 0, 0]}]}]})",
         {"_lineRenderer", "_rayDirection", "_rayOrigin", "_bodyMask"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ValidationReport report;
        // Asked for as the base type, so one line serves both kinds of laser and each runs the
        // checks of its own kind.
        Place<Laser>(c.json)->Validate(report);
        std::vector<std::string> fields;
        for (const auto& p : report.problems())
            fields.push_back(p.field);
        EXPECT_EQ(fields, c.fields);
    }

    // Shared by the two receivers below. The complete one must add nothing, so the size of 2
    // afterwards counts the bare one's problems alone.
    ValidationReport report;
    Make<LaserReceiver>("templates/Receiver.json", {0, 0, 0})->Validate(report);
    EXPECT_TRUE(report.empty());
    // Its collider is a trigger, which the beam passes through under the game's query setting, so
    // the receiver could not be hit. That is the second problem.
    auto* bare = Place<LaserReceiver>(R"({"objects": [{"id": "r", "components": [
        {"type": "SphereCollider", "isTrigger": true}, {"type": "Obstacles.LaserReceiver"}]}]})");
    bare->Validate(report);
    ASSERT_EQ(report.size(), 2u);
    EXPECT_EQ(report.problems()[0].field, "_indicatorRenderer");
    EXPECT_NE(report.problems()[1].message.find("solid collider"), std::string::npos);
}

TEST_F(LaserTest, TheGlowFollowsTheBeamAndTheSparkSitsWhereItEnds) {
    content.Write("materials/Lens.json", R"({"type": "Material", "_BaseColor": [1, 1, 1, 1]})");
    // The ray starts at the laser itself here, with no muzzle child, so a beam in the open ends at
    // 100 and not at 100.1. The children are found by index below, so their order in the JSON
    // matters: glow, spark, lens.
    auto* laser = Place<DamagingLaser>(R"({"objects": [
  {"id": "laser", "components": [
    {"type": "LineRenderer", "widthMultiplier": 0.2,
     "widthCurve": {"keys": [{"time": 0, "value": 0.5}, {"time": 1, "value": 1}]}},
    {"type": "Obstacles.DamagingLaser", "_lineRenderer": {"ref": "laser", "component": "LineRenderer"},
     "_rayOrigin": {"ref": "laser", "component": "Transform"}, "_rayDirection": [1, 0, 0]},
    {"type": "Obstacles.LaserLook", "_laser": {"ref": "laser", "component": "Obstacles.DamagingLaser"},
     "_glowLines": [{"ref": "glow", "component": "LineRenderer"}], "_spark": {"ref": "spark", "component": "Transform"},
     "_sparkSize": 0.2, "_sparkLift": 0.05, "_sparks": {"ref": "spark", "component": "ParticleSystem"},
     "_lens": {"ref": "lens", "component": "MeshRenderer"}, "_lensOnColor": [1, 0, 0, 1], "_lensOffColor": [0, 0, 0, 1]}]},
  {"id": "glow", "parent": "laser", "components": [{"type": "LineRenderer", "widthMultiplier": 0.6}]},
  {"id": "spark", "parent": "laser", "components": [{"type": "ParticleSystem", "playOnAwake": false}]},
  {"id": "lens", "parent": "laser", "components": [
    {"type": "MeshFilter", "mesh": "Sphere"}, {"type": "MeshRenderer", "materials": [{"asset": "materials/Lens.json"}]}]}]})");
    auto* look = laser->GetComponent<Obstacles::LaserLook>();
    auto* glow = laser->transform().GetChild(0)->gameObject()->GetComponent<LineRenderer>();
    Transform* spark = laser->transform().GetChild(1);
    auto* sparks = spark->gameObject()->GetComponent<ParticleSystem>();
    auto* lens = laser->transform().GetChild(2)->gameObject()->GetComponent<Renderer>();
    SceneObject* wall = Block({3, 0, 0}, {1, 4, 1});
    // Several steps, not one: the spark has to pass half its size and the particle system has to
    // have emitted something by the checks below.
    for (int i = 0; i < 10; ++i)
        Step();
    // Along the beam, just behind it.
    ASSERT_EQ(glow->positionCount(), Laser::kPointCount);
    // The glow copies the beam point by point, moved 0.02 along +z. That keeps the two lines from
    // lying in the same place.
    for (int i = 0; i < Laser::kPointCount; ++i)
        ExpectNear(glow->GetPosition(i), laser->positions()[i] + Vector3(0, 0, 0.02f));
    const AnimationCurve beamCurve = laser->lineRenderer()->widthCurve(),
                         glowCurve = glow->widthCurve();
    // The glow is authored without a width curve, so two keys here mean that the beam's curve has
    // been copied to it. Its multiplier is left as authored.
    ASSERT_EQ(glowCurve.length(), 2);
    EXPECT_FLOAT_EQ(glowCurve.keys()[1].value, beamCurve.keys()[1].value) << "pulses with the beam";
    EXPECT_FLOAT_EQ(glow->widthMultiplier, 0.6f) << "keeps its own width";
    EXPECT_TRUE(look->sparkShown());
    // The wall's face is at 3 - 0.5 = 2.5, and _sparkLift draws the spark 0.05 back toward the
    // laser.
    ExpectNear(spark->position(), {2.45f, 0, 0}, 1e-3f);
    EXPECT_GT(spark->localScale().x, 0.1f);
    // The system has playOnAwake off, so there are no particles unless the look starts it.
    EXPECT_GT(sparks->particleCount(), 0);
    EXPECT_FLOAT_EQ(lens->EffectiveColor("_BaseColor").r, 1);

    laser->Deactivate();
    // The beam collapses within Deactivate, but the glow, spark and lens are brought up to date in
    // a frame.
    Step();
    EXPECT_FALSE(look->sparkShown());
    EXPECT_EQ(spark->localScale(), Vector3(0));
    // The glow follows the collapsed beam to the zero point and keeps its 0.02 offset.
    ExpectNear(glow->GetPosition(10), {0, 0, 0.02f});
    // The lens material is white, so a red of 0 can't come from the material: it is the off colour
    // written over it.
    EXPECT_FLOAT_EQ(lens->EffectiveColor("_BaseColor").r, 0);

    // On again, into the open: no spark.
    runtime().world().Destroy(wall);
    laser->Activate();
    Step(2);
    EXPECT_FALSE(look->sparkShown());
    ExpectNear(glow->GetPosition(10), {100, 0, 0.02f});
}

// ---- the shipped templates, as a level places them --------------------------------

// A rig like a level's: the shipped lasers side by side (one turned to shine
// down), a receiver in the harmless beam, and a game manager so that a loss
// can happen.
constexpr const char* kShippedRig = R"({"objects": [
  {"id": "rig", "components": [{"type": "GameManager", "_levelsData": {"asset": "assets/test/Progress.json"}}]},
  {"id": "harmful", "parent": "rig", "position": [0, 0, 0], "template": "templates/devices/LaserDamaging.json"},
  {"id": "harmless", "parent": "rig", "position": [0, 3, 0], "template": "templates/devices/LaserActivating.json"},
  {"id": "receiver", "parent": "rig", "position": [4, 3, 0], "template": "templates/devices/LaserReceiver.json"},
  {"id": "down", "parent": "rig", "position": [0, -3, 0], "rotation": [0, 0, -90],
   "template": "templates/devices/LaserDamaging.json",
   "overrides": {"laser": {"components": {"Obstacles.DamagingLaser": {"_rayDirection": [0, -1, 0]}}}}},
  {"id": "askew", "parent": "rig", "position": [3, -6, 0], "rotation": [0, 0, -90],
   "template": "templates/devices/LaserDamaging.json"}]})";

// Runs the shipped templates themselves, placed by a rig, so that a change to their content that
// breaks a beam is caught here. The hand-made lasers of LaserTest would not notice it.
class ShippedLaserTest : public testing_support::RuntimeTest {
protected:
    void SetUp() override {
        // A copy, so the files written next go into the temporary folder and not among the shipped
        // ones. It has to come first, because it overwrites files already there.
        std::filesystem::copy(GLOOP_TEST_CONTENT_DIR, content.path(),
                              std::filesystem::copy_options::recursive |
                                  std::filesystem::copy_options::overwrite_existing);
        content.Write("assets/test/Settings.json", R"({"type": "GameSettings", "totalLevels": 3})");
        content.Write(
            "assets/test/Progress.json",
            R"({"type": "data.LevelsData", "_gameSettings": {"asset": "assets/test/Settings.json"}})");
        content.Write("templates/test/LaserRig.json", kShippedRig);
        content.Write("templates/test/Ball.json", testing_support::kBareBallTemplate);
        StartRuntime();
        // The game manager is on the rig's root, so finding it also gives the root whose children
        // are the pieces.
        auto* gm = Make<GameManager>("templates/test/LaserRig.json", {0, 0, 0});
        ASSERT_NE(gm, nullptr);
        rig = &gm->transform();
        harmful = Piece(kHarmful)->GetComponent<DamagingLaser>();
        harmless = Piece(kHarmless)->GetComponent<ActivatingLaser>();
        // A fatal failure in SetUp keeps the test body from running, so the tests can use both
        // pointers unchecked.
        ASSERT_TRUE(harmful && harmless);
    }
    void Step(int n = 1) {
        for (int i = 0; i < n; ++i)
            runtime().Frame(Time::fixedDeltaTime);
    }
    // The rig's children, in the order it lists them (instances take their
    // template's name).
    enum { kHarmful, kHarmless, kReceiver, kDown, kAskew };
    // The index has to follow the order in kShippedRig. A name would not do, as three of the
    // pieces come from the same template. The result is the root of the piece, and it is there
    // that the tests look for the laser components.
    SceneObject* Piece(int index) const { return rig->GetChild(index)->gameObject(); }

    Transform* rig = nullptr;
    DamagingLaser* harmful = nullptr;
    ActivatingLaser* harmless = nullptr;
};

TEST_F(ShippedLaserTest, TheHarmfulBeamBreaksABoxKnocksOutABallAndLosesOnTheBody) {
    Box* box = Make<Box>("templates/items/Box.json", {2, 0, 0});
    ASSERT_NE(box, nullptr);
    // Enough for the beam to strike the box and then, once it is broken, to be cast again past it.
    Step(3);
    EXPECT_TRUE(box->Destructed());
    EXPECT_GT(End(harmful).x, 90) << "the broken box lets the beam through";

    BallMover* ball = Make<BallMover>("templates/test/Ball.json", {2, 0, 0});
    Step(3);
    EXPECT_EQ(ball->currentState(), BallState::Recovering);
    // Taken away so that the body, placed next at the same spot, is what the beam meets.
    runtime().world().Destroy(ball->gameObject());

    // Hides the file's counter of the same name: this fixture doesn't register CountLoss.
    int losses = 0;
    GameDelegate::onLose.Add(rig, [&losses] { ++losses; });
    SceneObject* body = runtime().world().Spawn("body");
    body->layer = Layers::NameToLayer("Body");
    body->transform().SetPosition({2, 0, 0});
    body->AddComponent<SphereCollider>()->radius = 0.3f;
    Step(5);
    EXPECT_EQ(losses, 1);
    // The listener holds a reference to the local counter, so it must be gone before the function
    // returns. The rig it was added under is the key for removing it.
    GameDelegate::onLose.RemoveAll(rig);
}

TEST_F(ShippedLaserTest, TheHarmlessBeamLightsTheReceiversLampUntilABoxCutsIt) {
    Renderer* lamp =
        Piece(kReceiver)->transform().Find("lamp")->gameObject()->GetComponent<Renderer>();
    // The material's own colour, which the fades don't change, so it can be compared with the lamp
    // once it is dark again.
    const Color dark = lamp->sharedMaterial()->color();
    Step();
    ASSERT_NE(harmless->receiver(), nullptr);
    // Gives the fade time to finish. The receiver is held from the first step, but the lamp gets
    // to green gradually.
    for (int i = 0; i < 40; ++i)
        Step();
    const Color lit = lamp->EffectiveColor("_BaseColor");
    EXPECT_GT(lit.g, 0.9f) << "green";
    EXPECT_LT(lit.r, 0.3f);
    // Without a rigid body, and spawned right in the beam, halfway between the laser and the
    // receiver. The later steps cover both the cut and the fade back.
    SceneObject* box = runtime().world().Spawn("box");
    box->transform().SetPosition({2, 3, 0});
    box->AddComponent<BoxCollider>()->size = Vector3(0.5f);
    for (int i = 0; i < 40; ++i)
        Step();
    EXPECT_EQ(harmless->receiver(), nullptr);
    EXPECT_NEAR(lamp->EffectiveColor("_BaseColor").g, dark.g, 1e-4f) << "dark again";
}

TEST_F(ShippedLaserTest, ATurnedLaserNeedsItsDirectionTurnedWithIt) {
    Step();
    struct Case {
        const char* name;
        int piece;
        bool clean;
        Vector3 end;
    };
    // The template's beam starts 0.46 from its root, so it ends at 0.46 + 100. A turn of -90 about
    // z takes +x to -y: the muzzle of the laser at y = -3 is at -3.46 and its beam ends at
    // -103.46. The askew one has its muzzle at (3, -6.46), but _rayDirection does not turn with
    // the object, so the beam still runs along +x to 3 + 100 = 103.
    const Case cases[] = {
        {"as it comes", kHarmful, true, {100.46f, 0, 0}},
        {"turned to shine down", kDown, true, {0, -103.46f, 0}},
        // Turned but still shining along +x: the content check says so.
        {"turned, its direction not", kAskew, false, {103, -6.46f, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SceneObject* laser = Piece(c.piece);
        ValidationReport report;
        // The mismatch is reported by the look, not by the laser: the direction is still a unit
        // vector, which is what the laser's own check asks for.
        laser->GetComponent<Obstacles::LaserLook>()->Validate(report);
        EXPECT_EQ(report.empty(), c.clean);
        ExpectNear(End(laser->GetComponent<DamagingLaser>()), c.end, 1e-3f);
    }
}

}  // namespace
