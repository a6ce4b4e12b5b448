// The shipped device and item templates under the shipped layers: what a
// level relies on when it places them.

#include <filesystem>

#include "draggables/BoxWithItem.h"
#include "draggables/DestructableObject.h"
#include "draggables/Key.h"
#include "obstacles/DisappearingFragments.h"
#include "obstacles/ButtonTrigger.h"
#include "platform/core/LayerMask.h"
#include "platform/core/Time.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/scene/SceneBuilder.h"
#include "player/BallMover.h"
#include "support/TestSupport.h"

using namespace platform;

namespace {

// A floor plate as a level places it: its door is the level's object.
constexpr const char* kPlateRig = R"({"objects": [
  {"id": "rig"},
  {"id": "plate", "parent": "rig", "template": "templates/devices/FloorPlate.json", "overrides": {
    "plate": {"components": {"ButtonTrigger": {
      "_doors": [{"ref": "lid", "component": "Transform"}],
      "_doorsOffset": [[-1, 0, 0]], "_doorsRotationOffset": [[0, 0, 0]]}}}}},
  {"id": "lid", "parent": "rig", "position": [0, 2, 0]}]})";

// The shipped content plus a few test templates, in a folder of the test's.
class ShippedDevicesTest : public testing_support::RuntimeTest {
protected:
    void SetUp() override {
        std::filesystem::copy(GLOOP_TEST_CONTENT_DIR, content.path(),
                              std::filesystem::copy_options::recursive |
                                  std::filesystem::copy_options::overwrite_existing);
        content.Write("templates/test/PlateRig.json", kPlateRig);
        content.Write("templates/test/Ball.json", testing_support::kBareBallTemplate);
        StartRuntime();
    }
    SceneObject* Place(const std::string& path, Vector3 at) {
        std::string error;
        Template* t = runtime().content().LoadTemplate(path, error);
        EXPECT_NE(t, nullptr) << path << ": " << error;
        return t ? Instantiate(t, at, IdentityRotation()) : nullptr;
    }
    // A kinematic sphere on `layer` that can be moved onto a device.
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
    // A ball the player drags (picking things up on touch), moved to `to`.
    BallMover* DraggedBall(Vector3 from, Vector3 to) {
        BallMover* ball = Make<BallMover>("templates/test/Ball.json", from);
        Step(1);
        ball->selected = true;
        ball->needState = BallState::Picked;
        ball->SwitchState();
        Rigidbody* rb = ball->GetComponent<Rigidbody>();
        for (int i = 1; i <= 30; ++i) {
            rb->MovePosition(glm::mix(from, to, i / 30.0f));
            Step(1);
        }
        return ball;
    }
    void Step(int n) {
        for (int i = 0; i < n; ++i)
            runtime().Frame(Time::fixedDeltaTime);
    }
};

TEST_F(ShippedDevicesTest, OnlyALooseObjectPressesTheFloorPlate) {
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
        SceneObject* root = Place("templates/test/PlateRig.json", {x, 0, 0});
        ASSERT_NE(root, nullptr);
        ButtonTrigger* plate = root->GetComponentInChildren<ButtonTrigger>();
        ASSERT_NE(plate, nullptr);
        Transform* lid = root->transform().Find("lid");
        ASSERT_NE(lid, nullptr);
        Transform* cap = plate->transform().Find("cap");
        ASSERT_NE(cap, nullptr);
        const Vector3 capStart = cap->position();

        Rigidbody* w = Weight(c.layer, c.trigger, {x, 3, 0});
        Step(1);
        w->MovePosition({x, 0.2f, 0});
        Step(70);  // past the plate's one-second slide
        EXPECT_EQ(plate->triggered(), c.presses);
        EXPECT_NEAR(lid->position().x, c.presses ? x - 1 : x, 1e-4f);
        Transform* lampOn = plate->transform().Find("lampOn");
        ASSERT_NE(lampOn, nullptr);
        EXPECT_EQ(lampOn->gameObject()->activeSelf(), c.presses) << "the lamp turns green";
        // The cap sinks a little where it was and shows its pressed colour.
        Transform* capOn = cap->Find("capOn");
        ASSERT_NE(capOn, nullptr);
        EXPECT_EQ(capOn->gameObject()->activeInHierarchy(), c.presses);
        const Vector3 capNow = cap->position();
        EXPECT_NEAR(capNow.x, capStart.x, 1e-4f);
        EXPECT_NEAR(capNow.y, capStart.y - (c.presses ? 0.04f : 0), 1e-4f);
        EXPECT_NEAR(capNow.z, capStart.z, 1e-4f);
        x += 5;
    }
}

TEST_F(ShippedDevicesTest, TheBreakerBreaksACrateDroppedOnItAndStaysPut) {
    SceneObject* breaker = Place("templates/items/Breaker.json", {0, 0, 0});
    SceneObject* crate = Place("templates/items/BoxWithKeyGold.json", {0, 1.2f, 0});
    ASSERT_TRUE(breaker && crate);
    Step(2);
    auto* box = crate->GetComponent<DraggableObjects::BoxWithItem>();
    ASSERT_NE(box, nullptr);
    crate->GetComponent<Rigidbody>()->SetIsKinematic(false);  // as a touch wakes it
    Step(60);
    EXPECT_TRUE(box->Destructed());
    Key* key = nullptr;
    for (Key* k : runtime().world().FindObjectsOfType<Key>())
        key = k;
    ASSERT_NE(key, nullptr);
    EXPECT_TRUE(key->gameObject()->activeInHierarchy()) << "the key fell out";
    // The planks fall, shrink and are gone, and they are debris: the key
    // lies where it fell and beams pass through them.
    const auto planks = crate->GetComponentsInChildren<DisappearingFragments>(true);
    EXPECT_EQ(planks.size(), 4u);
    for (DisappearingFragments* plank : planks) {
        RaycastHit hit;
        if (Physics::Raycast(plank->transform().position() - Vector3(1, 0, 0), {1, 0, 0}, hit, 2)) {
            EXPECT_NE(hit.collider->gameObject(), plank->gameObject());
        }
    }
    const Vector3 keyAt = key->transform().position();
    Step(90);
    EXPECT_TRUE(crate->GetComponentsInChildren<DisappearingFragments>(true).empty());
    EXPECT_NEAR(glm::distance(key->transform().position(), keyAt), 0, 0.02f);

    // A ball dragged into the spikes leaves them where they are.
    DraggedBall({-1.5f, 0.15f, 0}, {0, 0.15f, 0});
    auto* spikes = breaker->GetComponent<DestructableObject>();
    EXPECT_FALSE(spikes->isDragging());
    EXPECT_TRUE(breaker->GetComponent<Rigidbody>()->isKinematic());
}

TEST_F(ShippedDevicesTest, LooseItemsStayInThePlayPlane) {
    // Pushed toward the camera (a ball overlapping a key as it appears does
    // that), an item keeps to z = 0, where the balls can reach it.
    const char* items[] = {"Box", "BoxWithKeyGold", "KeyGold", "KeyGreen", "KeyRed", "Breaker"};
    float x = 0;
    for (const char* item : items) {
        SCOPED_TRACE(item);
        SceneObject* o = Place(std::string("templates/items/") + item + ".json", {x, 0, 0});
        ASSERT_NE(o, nullptr);
        Step(1);
        Rigidbody* rb = o->GetComponent<Rigidbody>();
        ASSERT_NE(rb, nullptr);
        rb->SetIsKinematic(false);
        rb->SetUseGravity(false);
        rb->SetVelocity({0, 0, -2});
        Step(20);
        EXPECT_NEAR(o->transform().position().z, 0, 1e-4f);
        x += 3;
    }
}

}  // namespace
