// The shipped floor plate, under the shipped layers: a loose object (a crate)
// presses it and slides its door; the balls, the body and a carried coin
// pass over it, so a level can ask for the crate. Its lamp shows the press.

#include <filesystem>

#include "obstacles/ButtonTrigger.h"
#include "platform/core/LayerMask.h"
#include "platform/core/Time.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/scene/SceneBuilder.h"
#include "support/TestSupport.h"

using namespace platform;

namespace {

// The plate as a level places it: its door is the level's object.
constexpr const char* kRig = R"({"objects": [
  {"id": "rig"},
  {"id": "plate", "parent": "rig", "template": "templates/devices/FloorPlate.json", "overrides": {
    "plate": {"components": {"ButtonTrigger": {
      "_doors": [{"ref": "lid", "component": "Transform"}],
      "_doorsOffset": [[-1, 0, 0]], "_doorsRotationOffset": [[0, 0, 0]]}}}}},
  {"id": "lid", "parent": "rig", "position": [0, 2, 0]}]})";

class FloorPlateTest : public testing_support::RuntimeTest {
protected:
    void SetUp() override {
        std::filesystem::copy(GLOOP_TEST_CONTENT_DIR, content.path(),
                              std::filesystem::copy_options::recursive |
                                  std::filesystem::copy_options::overwrite_existing);
        content.Write("templates/test/PlateRig.json", kRig);
        StartRuntime();
    }
    // A kinematic sphere on `layer` that can be moved onto the plate.
    Rigidbody* Weight(const char* layer, bool trigger, Vector3 at) {
        SceneObject* o = runtime().world().Spawn("weight");
        o->layer = Layers::NameToLayer(layer);
        o->transform().SetPosition(at);
        SphereCollider* c = o->AddComponent<SphereCollider>();
        c->radius = 0.2f;
        c->isTrigger = trigger;
        Rigidbody* rb = o->AddComponent<Rigidbody>();
        rb->SetIsKinematic(true);
        return rb;
    }
    void Step(int n) {
        for (int i = 0; i < n; ++i)
            runtime().Frame(Time::fixedDeltaTime);
    }
};

TEST_F(FloorPlateTest, OnlyALooseObjectPressesIt) {
    struct Case {
        const char* what;
        const char* layer;
        bool trigger;
        bool presses;
    } cases[] = {
        {"a crate", "Draggable", false, true},
        {"a ball", "Balls", false, false},
        {"the body", "Body", false, false},
        {"a carried coin", "Coins", true, false},
    };
    float x = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_GE(Layers::NameToLayer(c.layer), 0);
        std::string error;
        Template* rig = runtime().content().LoadTemplate("templates/test/PlateRig.json", error);
        ASSERT_NE(rig, nullptr) << error;
        SceneObject* root = Instantiate(rig, {x, 0, 0}, IdentityRotation());
        ButtonTrigger* plate = root->GetComponentInChildren<ButtonTrigger>();
        ASSERT_NE(plate, nullptr);
        Transform* lid = root->transform().Find("lid");
        ASSERT_NE(lid, nullptr);

        Rigidbody* w = Weight(c.layer, c.trigger, {x, 3, 0});
        Step(1);
        w->MovePosition({x, 0.2f, 0});
        Step(70);  // past the plate's one-second slide
        EXPECT_EQ(plate->triggered(), c.presses);
        EXPECT_NEAR(lid->position().x, c.presses ? x - 1 : x, 1e-4f);
        Transform* lampOn = plate->transform().Find("lampOn");
        ASSERT_NE(lampOn, nullptr);
        EXPECT_EQ(lampOn->gameObject()->activeSelf(), c.presses) << "the lamp turns green";
        x += 5;
    }
}

}  // namespace
