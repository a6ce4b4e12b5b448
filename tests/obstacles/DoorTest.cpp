// Keys, doors and their locks: a carried key of the door's colour unlocks it,
// the lock's animation says when it is done, and the door slides away.

#include "draggables/Key.h"
#include "obstacles/Door.h"
#include "obstacles/Lock.h"
#include "platform/core/Time.h"
#include "platform/physics/Collider.h"
#include "platform/scene/SceneBuilder.h"
#include "platform/scene/Validation.h"
#include "player/BallMover.h"
#include "support/Recorder.h"
#include "support/TestSupport.h"

using namespace platform;

namespace {

std::string KeyOf(const char* colour) {
    return std::string(R"({"objects": [{"id": "key", "components": [
      {"type": "Rigidbody", "mass": 1, "isKinematic": true, "useGravity": false},
      {"type": "SphereCollider", "radius": 0.1},
      {"type": "Key", "_type": )") +
           colour + R"(, "_rigidBody": {"ref": "key", "component": "Rigidbody"}}]}]})";
}

// The lock's clip lasts 0.5 s; `event` says whether it ends by calling Unlocked.
std::string DoorWithLock(bool event) {
    return std::string(R"({"objects": [
  {"id": "door", "components": [
    {"type": "BoxCollider", "size": [0.5, 2, 1]},
    {"type": "Obstacles.Door", "_lock": {"ref": "lock", "component": "Obstacles.Lock"},
     "_keyType": 1, "_openOffset": [0, 2, 0], "_openTime": 0.5},
    {"type": "Obstacles.UnlockEffect", "_lock": {"ref": "lock", "component": "Obstacles.Lock"},
     "_effect": {"template": "templates/Sparkle.json"}}]},
  {"id": "lock", "parent": "door", "components": [
    {"type": "Animator",
     "clips": [{"name": "Unlock", "tracks": [{"property": "localScale",
                "keys": [{"time": 0, "value": [1, 1, 1]}, {"time": 0.5, "value": [0.5, 0.5, 0.5]}]}])") +
           (event ? R"(, "events": [{"time": 0.5, "functionName": "Unlocked"}])" : "") + R"(}],
     "parameters": [{"name": "unlock", "type": "trigger"}],
     "states": [{"name": "Shut"}, {"name": "Unlocking", "clip": "Unlock"}],
     "transitions": [{"from": "Shut", "to": "Unlocking", "parameter": "unlock"}]},
    {"type": "Obstacles.Lock", "_animator": {"ref": "lock", "component": "Animator"}}]}]})";
}

class DoorTest : public testing_support::RuntimeTest {
protected:
    void SetUp() override {
        content.Write("templates/Ball.json", testing_support::kBareBallTemplate);
        content.Write("templates/GreenKey.json", KeyOf("1"));
        content.Write("templates/RedKey.json", KeyOf("2"));
        content.Write("templates/Door.json", DoorWithLock(true));
        content.Write("templates/Sparkle.json",
                      R"({"objects": [{"id": "sparkle", "components": [{"type": "test.Recorder"}]}]})");
        content.Write("templates/SilentDoor.json", DoorWithLock(false));
        StartRuntime();
    }
    // A key carried by a dragging ball.
    Key* CarriedKey(const std::string& path, Vector3 at) {
        Key* key = Make<Key>(path, at);
        BallMover* ball = Make<BallMover>("templates/Ball.json", at + Vector3(0, 0.05f, 0));
        ball->needState = BallState::Picked;
        ball->selected = true;
        ball->SwitchState();
        Step();
        key->Triggered(ball->Collider());
        EXPECT_TRUE(key->isDragging());
        return key;
    }
    void Step(int n = 1) {
        for (int i = 0; i < n; ++i)
            runtime().Frame(0.05f);
    }
    size_t Sparkles() { return runtime().world().FindObjectsOfType<testing_support::Recorder>().size(); }
};

TEST_F(DoorTest, AKeyOfTheDoorsColourOpensItAndIsGoneAndOthersAreRefused) {
    for (const char* door : {"templates/Door.json", "templates/SilentDoor.json"}) {
        SCOPED_TRACE(door);
        auto* d = Make<Obstacles::Door>(door, {0, 0, 0});
        Step();
        Collider* doorCollider = d->gameObject()->GetComponent<Collider>();

        // The wrong colour: the door stays shut and the key stays carried.
        Key* red = CarriedKey("templates/RedKey.json", {3, 0, 0});
        red->Triggered(doorCollider);
        EXPECT_FALSE(d->opened());
        EXPECT_TRUE(red->isDragging());

        // A key that is not carried does nothing either.
        Key* loose = Make<Key>("templates/GreenKey.json", {6, 0, 0});
        Step();
        loose->Triggered(doorCollider);
        EXPECT_FALSE(d->opened());

        const size_t sparklesBefore = Sparkles();
        Key* green = CarriedKey("templates/GreenKey.json", {9, 0, 0});
        Ref<SceneObject> key(green->gameObject());
        green->Triggered(doorCollider);
        EXPECT_TRUE(d->opened());
        Step();
        EXPECT_FALSE(key) << "the key is used up";
        EXPECT_EQ(Sparkles(), sparklesBefore) << "no sparkle before the lock opens";

        // The lock animates for 0.5 s; then the door slides 2 up over 0.5 s,
        // whether or not the clip ends with its event.
        Step(8);
        EXPECT_NEAR(d->transform().position().y, 0, 1e-5f) << "not before the lock is done";
        Step(14);
        EXPECT_NEAR(d->transform().position().y, 2, 1e-4f);
        EXPECT_EQ(Sparkles(), sparklesBefore + 1) << "one sparkle as the lock opens";

        // One key per door.
        Key* second = CarriedKey("templates/GreenKey.json", {12, 0, 0});
        EXPECT_FALSE(d->TryOpen(KeyType::Green));
        second->Triggered(doorCollider);
        EXPECT_TRUE(second->isDragging());
    }
}

TEST_F(DoorTest, ValidateAsksForALockAndAnOffset) {
    content.Write("templates/Bare.json",
                  R"({"objects": [{"id": "door", "components": [{"type": "Obstacles.Door"}]}]})");
    auto* d = Make<Obstacles::Door>("templates/Bare.json", {0, 0, 0});
    ValidationReport report;
    d->Validate(report);
    ASSERT_EQ(report.problems().size(), 2u);
    EXPECT_EQ(report.problems()[0].field, "_lock");
    EXPECT_EQ(report.problems()[1].field, "_openOffset");
    // Without its lock it still opens for the right key.
    EXPECT_TRUE(d->TryOpen(KeyType::Gold));
}

}  // namespace
