// Buttons: pressed once for good, or held only while something rests on one.

#include "obstacles/Button.h"
#include "obstacles/ButtonTrigger.h"
#include "platform/core/Time.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/render/Renderer.h"
#include "platform/scene/Registry.h"
#include "platform/scene/SceneBuilder.h"
#include "platform/scene/Validation.h"
#include "support/TestSupport.h"

using namespace platform;

namespace {

// Counts what a button asks of it.
class SwitchCounter : public Behaviour, public IActivatable {
public:
    // Counts rather than a flag, so that a second call for the same press shows.
    int on = 0, off = 0;
    void Activate() override { ++on; }
    void Deactivate() override { ++off; }
};
// Registered by name so that the JSON templates below can create it and refer to it.
GLOOP_REGISTER(SwitchCounter, "test.SwitchCounter");

// The counter sits on the root and the button is its first child. Make and Shown rely on this
// layout: one takes the counter from the root, the other finds the renderer at child 0.
std::string ButtonOf(const char* type) {
    return std::string(R"({"objects": [
  {"id": "target", "components": [{"type": "test.SwitchCounter"}]},
  {"id": "button", "parent": "target", "components": [
    {"type": "SphereCollider", "radius": 0.5, "isTrigger": true},
    {"type": "MeshFilter", "mesh": "Cube"}, {"type": "MeshRenderer"},
    {"type": ")") +
           type +
           R"(", "_activatableTargets": [{"ref": "target", "component": "test.SwitchCounter"}],
     "_renderer": {"ref": "button", "component": "MeshRenderer"}}]}]})";
}

class ButtonTest : public testing_support::RuntimeTest {
protected:
    void SetUp() override {
        content.Write("templates/Button.json", ButtonOf("Obstacles.Button"));
        content.Write("templates/HeldButton.json", ButtonOf("Obstacles.HeldButton"));
        StartRuntime();
    }
    // Returns the counter on the new instance's root, through which a test reaches everything
    // else.
    SwitchCounter* Make(const char* path, Vector3 at) {
        std::string error;
        Template* t = runtime().content().LoadTemplate(path, error);
        return Instantiate(t, at, IdentityRotation())->GetComponent<SwitchCounter>();
    }
    // A kinematic ball that can be moved onto and off a button.
    Rigidbody* Weight(Vector3 at) {
        // With a radius of 0.2 against the button's 0.5, the two touch when their centres are less
        // than 0.7 apart. A weight parked 3 units up is therefore well clear.
        SceneObject* o = runtime().world().Spawn("weight");
        o->transform().SetPosition(at);
        o->AddComponent<SphereCollider>()->radius = 0.2f;
        Rigidbody* rb = o->AddComponent<Rigidbody>();
        rb->SetIsKinematic(true);
        return rb;
    }
    // Frames as long as the fixed time step, so that n frames advance the physics by n steps'
    // worth of time.
    void Step(int n = 1) {
        for (int i = 0; i < n; ++i)
            runtime().Frame(Time::fixedDeltaTime);
    }
    // The colour is read from the renderer's property block, where the button puts it, and not
    // from a material.
    static Color Shown(SwitchCounter* target) {
        MaterialPropertyBlock block;
        target->transform().GetChild(0)->gameObject()->GetComponent<Renderer>()->GetPropertyBlock(
            block);
        return block.GetColor("_BaseColor");
    }
};

TEST_F(ButtonTest, AButtonIsPressedOnceAndForGood) {
    SwitchCounter* target = Make("templates/Button.json", {0, 0, 0});
    Step();
    // 219 / 255 is about 0.859; a colour left in 0..255 would be far off.
    EXPECT_NEAR(Shown(target).r, 219 / 255.0f, 1e-6f) << "released: red, in 0..1";
    Rigidbody* w = Weight({0, 3, 0});
    // A step with the weight still clear of the button, so that the move below is an arrival.
    Step();
    w->MovePosition({0, 0, 0});
    Step(3);
    EXPECT_EQ(target->on, 1);
    EXPECT_NEAR(Shown(target).g, 233 / 255.0f, 1e-6f) << "pressed: green";
    // Off the button and back on. A held button would now have counted one release and a second
    // press.
    w->MovePosition({0, 3, 0});
    Step(3);
    w->MovePosition({0, 0, 0});
    Step(3);
    EXPECT_EQ(target->on, 1) << "a second press changes nothing";
    EXPECT_EQ(target->off, 0);
}

TEST_F(ButtonTest, AHeldButtonStaysDownWhileAnythingRestsOnIt) {
    SwitchCounter* target = Make("templates/HeldButton.json", {0, 0, 0});
    Rigidbody* a = Weight({0, 3, 0});
    Rigidbody* b = Weight({3, 3, 0});
    Step();
    // The two weights end up on either side of the centre, both well within reach of the button.
    // They overlap each other, but being kinematic they are not pushed apart.
    a->MovePosition({0.1f, 0, 0});
    Step(3);
    EXPECT_EQ(target->on, 1);
    b->MovePosition({-0.1f, 0, 0});
    Step(3);
    // The first to arrive leaves first, so a button that watched only the weight that pressed it
    // would let go here.
    a->MovePosition({0, 3, 0});
    Step(5);
    EXPECT_EQ(target->off, 0) << "one is still on it";
    b->MovePosition({3, 3, 0});
    Step(5);
    EXPECT_EQ(target->off, 1);
    EXPECT_NEAR(Shown(target).r, 219 / 255.0f, 1e-6f);
    a->MovePosition({0, 0, 0});
    Step(3);
    // Two in all also shows that the second weight's arrival was no press of its own: one for the
    // first weight, one for its return.
    EXPECT_EQ(target->on, 2) << "pressed again on the next arrival";
}

}  // namespace

namespace {

// A plate with two doors (one set back in depth) and a light its action shows.
constexpr const char* kPlate = R"({"objects": [
  {"id": "level"},
  {"id": "plate", "parent": "level", "components": [
    {"type": "SphereCollider", "radius": 0.5, "isTrigger": true},
    {"type": "ShowHideItems", "itemActions": [{"actionName": 3, "_enablingGO": [{"ref": "light"}]}]},
    {"type": "ButtonTrigger", "_movePeriod": 2,
     "_doors": [{"ref": "left", "component": "Transform"}, {"ref": "right", "component": "Transform"}],
     "_doorsOffset": [[0, 4, 9], [2, 0, 0]], "_doorsRotationOffset": [[0, 0, 90], [0, 0, 0]],
     "_button": {"ref": "plate", "component": "Transform"}, "_buttonOffset": [0, -0.2, 0]}]},
  {"id": "left", "parent": "level", "position": [-2, 0, 0.3]},
  {"id": "right", "parent": "level", "position": [2, 0, 0]},
  {"id": "light", "parent": "level", "active": false}]})";

TEST_F(ButtonTest, APlateFiresItsActionOnceAndMovesItsDoorsOverItsPeriod) {
    content.Write("templates/Plate.json", kPlate);
    std::string error;
    // The instance is the "level" root; the plate, the doors and the light are its children.
    SceneObject* level =
        Instantiate(runtime().content().LoadTemplate("templates/Plate.json", error), {0, 0, 0},
                    IdentityRotation());
    // Children come in the order of the JSON: 0 the plate, 1 the left door, 2 the right door, 3
    // the light. Reordering kPlate breaks these indices.
    auto child = [&](int i) { return &level->transform().GetChild(i)->gameObject()->transform(); };
    Transform* plate = child(0);
    Transform* left = child(1);
    Transform* right = child(2);
    auto* trigger = plate->gameObject()->GetComponent<ButtonTrigger>();
    Rigidbody* w = Weight({0, 3, 0});
    runtime().Frame(0.02f);
    w->MovePosition({0, 0, 0});
    runtime().Frame(0.02f);
    runtime().Frame(0.02f);
    ASSERT_TRUE(trigger->triggered());
    // The light is authored inactive, so only the action can have switched it on.
    EXPECT_TRUE(child(3)->gameObject()->activeSelf()) << "the action ran";

    // Frames of 0.1 s: halfway after one second of a two-second period.
    for (int i = 0; i < 11; ++i)
        runtime().Frame(0.1f);
    // Half of each offset: the left door rises from 0 towards 4, the right one goes from 2 towards
    // 4. At an even speed the left door covers 0.2 a frame, so being a whole frame off would
    // already miss the 0.15 allowed.
    EXPECT_NEAR(left->position().y, 2, 0.15f);
    EXPECT_NEAR(right->position().x, 3, 0.1f);
    // The left door's offset asks for 9 in depth, which must be ignored.
    EXPECT_FLOAT_EQ(left->position().z, 0.3f) << "each door keeps its depth";
    // 26 frames make 2.6 s, past the two-second period, so the doors must have stopped exactly at
    // their ends without overshooting.
    for (int i = 0; i < 15; ++i)
        runtime().Frame(0.1f);
    EXPECT_TRUE(trigger->moved());
    EXPECT_NEAR(left->position().y, 4, 1e-5f);
    EXPECT_NEAR(ToEulerDegrees(left->rotation()).z, 90, 1e-3f);
    EXPECT_NEAR(right->position().x, 4, 1e-5f);
    // The plate itself sinks by its _buttonOffset.
    EXPECT_NEAR(plate->position().y, -0.2f, 1e-5f);

    // Authored whole: nothing to report.
    ValidationReport report;
    trigger->Validate(report);
    EXPECT_TRUE(report.problems().empty());
}

TEST_F(ButtonTest, APlateWokenInTheNextLevelsSlotMovesItsDoorsWhereTheLevelIsShown) {
    // A level wakes set back in depth, then slides forward to the play plane
    // before anything can press its plate: the doors must slide there too.
    content.Write("templates/Plate.json", kPlate);
    std::string error;
    // Set 10 back, the left door wakes at a depth of 10.3 in the world and belongs at 0.3 once the
    // level has moved. A world position remembered from waking would pull it back to 10.3.
    SceneObject* level =
        Instantiate(runtime().content().LoadTemplate("templates/Plate.json", error), {0, 0, 10},
                    IdentityRotation());
    auto child = [&](int i) { return &level->transform().GetChild(i)->gameObject()->transform(); };
    Transform* plate = child(0);
    Transform* left = child(1);
    Transform* right = child(2);
    // This frame must come before the level is moved, so that the plate has run at the far depth
    // first.
    runtime().Frame(0.02f);
    level->transform().SetPosition({0, 0, 0});
    Rigidbody* w = Weight({0, 3, 0});
    runtime().Frame(0.02f);
    w->MovePosition({0, 0, 0});
    runtime().Frame(0.02f);
    runtime().Frame(0.02f);
    ASSERT_TRUE(plate->gameObject()->GetComponent<ButtonTrigger>()->triggered());
    // The depth is checked after each frame, since a door that strayed during the slide and came
    // back would pass a check at the end alone.
    for (int i = 0; i < 11; ++i) {
        runtime().Frame(0.1f);
        SCOPED_TRACE(i);
        ASSERT_FLOAT_EQ(left->position().z, 0.3f) << "mid-slide, still in the play plane";
    }
    for (int i = 0; i < 15; ++i)
        runtime().Frame(0.1f);
    // The same ends as for a level placed in the play plane from the start; the right door and the
    // plate must be at depth 0, not 10.
    EXPECT_NEAR(left->position().y, 4, 1e-5f);
    EXPECT_FLOAT_EQ(left->position().z, 0.3f);
    EXPECT_NEAR(right->position().x, 4, 1e-5f);
    EXPECT_FLOAT_EQ(right->position().z, 0);
    EXPECT_NEAR(plate->position().y, -0.2f, 1e-5f);
    EXPECT_FLOAT_EQ(plate->position().z, 0);
}

}  // namespace
