// Buttons: pressed once for good, or held only while something rests on one.

#include "obstacles/Button.h"
#include "platform/core/Time.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/render/Renderer.h"
#include "platform/scene/Registry.h"
#include "platform/scene/SceneBuilder.h"
#include "support/TestSupport.h"

using namespace platform;

namespace {

// Counts what a button asks of it.
class SwitchCounter : public Behaviour, public IActivatable {
public:
    int on = 0, off = 0;
    void Activate() override { ++on; }
    void Deactivate() override { ++off; }
};
GLOOP_REGISTER(SwitchCounter, "test.SwitchCounter");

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
    SwitchCounter* Make(const char* path, Vector3 at) {
        std::string error;
        Template* t = runtime().content().LoadTemplate(path, error);
        return Instantiate(t, at, IdentityRotation())->GetComponent<SwitchCounter>();
    }
    // A kinematic ball that can be moved onto and off a button.
    Rigidbody* Weight(Vector3 at) {
        SceneObject* o = runtime().world().Spawn("weight");
        o->transform().SetPosition(at);
        o->AddComponent<SphereCollider>()->radius = 0.2f;
        Rigidbody* rb = o->AddComponent<Rigidbody>();
        rb->SetIsKinematic(true);
        return rb;
    }
    void Step(int n = 1) {
        for (int i = 0; i < n; ++i)
            runtime().Frame(Time::fixedDeltaTime);
    }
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
    EXPECT_NEAR(Shown(target).r, 219 / 255.0f, 1e-6f) << "released: red, in 0..1";
    Rigidbody* w = Weight({0, 3, 0});
    Step();
    w->MovePosition({0, 0, 0});
    Step(3);
    EXPECT_EQ(target->on, 1);
    EXPECT_NEAR(Shown(target).g, 233 / 255.0f, 1e-6f) << "pressed: green";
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
    a->MovePosition({0.1f, 0, 0});
    Step(3);
    EXPECT_EQ(target->on, 1);
    b->MovePosition({-0.1f, 0, 0});
    Step(3);
    a->MovePosition({0, 3, 0});
    Step(5);
    EXPECT_EQ(target->off, 0) << "one is still on it";
    b->MovePosition({3, 3, 0});
    Step(5);
    EXPECT_EQ(target->off, 1);
    EXPECT_NEAR(Shown(target).r, 219 / 255.0f, 1e-6f);
    a->MovePosition({0, 0, 0});
    Step(3);
    EXPECT_EQ(target->on, 2) << "pressed again on the next arrival";
}

}  // namespace
