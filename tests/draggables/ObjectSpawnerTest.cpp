// The object spawner: what it adopts (its own level's objects only), when it
// fills its slot (once its level has shown itself in front), what it
// replaces (the last core destroyed, the last box broken, also one that went
// without a word) and its one timer, capped.

#include <fmt/format.h>

#include "draggables/Box.h"
#include "draggables/BoxWithItem.h"
#include "draggables/Core.h"
#include "draggables/ObjectSpawner.h"
#include "levels/GameLevel.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Camera.h"
#include "platform/scene/Validation.h"
#include "player/BallMover.h"
#include "support/TestSupport.h"

using namespace platform;
using core::level::GameLevel;
using DraggableObjects::DraggableObject;
using DraggableObjects::ObjectSpawner;
using DraggableObjects::ObjectType;

namespace {

// Stand-ins for the shipped items: a core and two kinds of box, nothing drawn.
constexpr const char* kCore = R"({"objects": [
  {"id": "core", "name": "Core", "components": [
    {"type": "Rigidbody", "mass": 1},
    {"type": "SphereCollider", "radius": 0.1},
    {"type": "SphereCollider", "radius": 0.15, "isTrigger": true},
    {"type": "Core", "_explosionRadius": 0.5, "_draggingDelay": 0.5,
     "_rigidBody": {"ref": "core", "component": "Rigidbody"},
     "_collider": {"ref": "core", "component": "SphereCollider"}}]}]})";

std::string BoxTemplate(const char* name, const char* type, const char* extra = "") {
    return fmt::format(R"({{"objects": [
  {{"id": "box", "name": "{}", "components": [
    {{"type": "Rigidbody", "mass": 1, "isKinematic": true}},
    {{"type": "BoxCollider", "size": [0.2, 0.2, 0.2]}},
    {{"type": "{}", {}
     "_rigidBody": {{"ref": "box", "component": "Rigidbody"}},
     "_collider": {{"ref": "box", "component": "BoxCollider"}}}}]}}]}})",
                       name, type, extra);
}

constexpr const char* kItems = R"({"type": "DraggableObjects.ItemContainer",
  "Sword": {"Object": {"template": "templates/Core.json"}},
  "Key": {"Object": {"template": "templates/Core.json"}},
  "Core": {"Object": {"template": "templates/Core.json"}},
  "Box": {"Object": {"template": "templates/Box.json"}},
  "ItemBox": {"Object": {"template": "templates/ItemBox.json"}}})";

// A level with a floor, holding `extra` objects (parented to the level by
// their own "parent") and then a spawner with `fields` (the test container
// unless they name one), inactive when asked.
std::string LevelJson(const std::string& fields, const std::string& extra, bool active) {
    const std::string container = fields.find("_itemContainer") == std::string::npos
                                      ? R"("_itemContainer": {"asset": "assets/Items.json"}, )"
                                      : "";
    return fmt::format(R"({{"objects": [
  {{"id": "level", "name": "Level", "components": [{{"type": "core.level.GameLevel"}}]}},
  {{"id": "floor", "parent": "level", "position": [0, -1, 0],
   "components": [{{"type": "BoxCollider", "size": [10, 0.2, 2]}}]}},{}
  {{"id": "spawner", "name": "Spawner", "parent": "level", "position": [1, 2, 0],
   "rotation": [0, 0, 30], "active": {}, "components": [
    {{"type": "DraggableObjects.ObjectSpawner", {}{}}}]}}]}})",
                       extra.empty() ? "" : extra + ",", active, container, fields);
}

// Two cores and a box placed in a level, one core hidden (inactive).
constexpr const char* kPlacedInLevel = R"(
  {"id": "core1", "parent": "level", "position": [-2, 0, 0], "template": "templates/Core.json"},
  {"id": "core2", "parent": "level", "position": [-1, 0, 0], "template": "templates/Core.json"},
  {"id": "hidden", "parent": "level", "active": false, "template": "templates/Core.json"},
  {"id": "box1", "parent": "level", "position": [2, 0, 0], "template": "templates/Box.json"},
  {"id": "box2", "parent": "level", "position": [3, 0, 0], "template": "templates/ItemBox.json"})";

class ObjectSpawnerTest : public testing_support::RuntimeTest {
protected:
    void SetUp() override {
        content.Write("templates/Core.json", kCore);
        content.Write("templates/Box.json", BoxTemplate("Box", "Box"));
        // A box with an item, holding a core.
        content.Write(
            "templates/ItemBox.json",
            BoxTemplate("ItemBox", "DraggableObjects.BoxWithItem",
                        R"("_itemType": 3, "_itemContainer": {"asset": "assets/Items.json"},)"));
        content.Write("assets/Items.json", kItems);
        content.Write("templates/Camera.json", R"({"objects": [{"id": "camera", "tag": "MainCamera",
          "position": [0, 0, -10], "components": [{"type": "Camera"}]}]})");
        StartRuntime();
        Make<Camera>("templates/Camera.json", {0, 0, -10});
    }
    // A level from LevelJson, placed one slot ahead (z 10) so that it slides
    // into the front slot and shows itself, as the level manager places it.
    ObjectSpawner* LevelWith(const std::string& fields, const std::string& extra = "", float z = 10,
                             bool active = true) {
        const std::string path = fmt::format("templates/Level{}.json", levels_++);
        content.Write(path, LevelJson(fields, extra, active));
        GameLevel* level = Make<GameLevel>(path, {0, 0, z});
        return level ? level->gameObject()->GetComponentInChildren<ObjectSpawner>(true) : nullptr;
    }
    void Step(int n = 1) {
        for (int i = 0; i < n; ++i)
            runtime().Frame(1.0f / 60);
    }
    void RunSeconds(float s) { Step(static_cast<int>(s * 60 + 0.5f)); }
    // Long enough for a level to wait, slide a slot and show itself.
    void Show() { RunSeconds(1.5f); }
    // Whole objects named `name` in the world.
    int Count(const std::string& name) {
        int n = 0;
        for (DraggableObject* d : runtime().world().FindObjectsOfType<DraggableObject>()) {
            const auto* box = dynamic_cast<Box*>(d);
            n += d->gameObject()->name == name && !(box && box->Destructed());
        }
        return n;
    }
    int levels_ = 0;
};

TEST_F(ObjectSpawnerTest, AdoptsOnlyItsOwnLevelsWholeObjectsOfItsKind) {
    struct Case {
        const char* what;
        int type;
        int adopted;
    };
    const Case cases[] = {
        // The two active cores; the hidden one waits inside nothing it owns.
        {"cores", 0, 2},
        // Both boxes: a box with an item is a box.
        {"boxes", 1, 2},
        // These adopt nothing and always wait for the level.
        {"boxes with items", 2, 0},
        {"either box", 3, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Another level (the preview, or one still hiding) holds the same
        // objects: none of them is this spawner's.
        LevelWith(fmt::format(R"("_objectType": {})", c.type), kPlacedInLevel, 20);
        ObjectSpawner* spawner =
            LevelWith(fmt::format(R"("_objectType": {})", c.type), kPlacedInLevel);
        Step();
        ASSERT_NE(spawner, nullptr);
        ASSERT_EQ(spawner->items().size(), static_cast<size_t>(c.adopted));
        for (DraggableObject* item : spawner->items())
            EXPECT_EQ(item->transform().parent(), &spawner->level()->transform());
        for (Transform* r : std::vector<Transform*>(runtime().world().roots()))
            if (r->gameObject()->GetComponent<GameLevel>())
                World::Get().DestroyImmediate(r->gameObject());
    }
}

TEST_F(ObjectSpawnerTest, ABrokenBoxIsNotAdopted) {
    // The spawner wakes after the box has been broken in its level.
    ObjectSpawner* spawner = LevelWith(R"("_objectType": 1)", R"(
  {"id": "box1", "parent": "level", "template": "templates/Box.json"})",
                                       10, false);
    Step();
    Box* box = spawner->transform().parent()->gameObject()->GetComponentInChildren<Box>();
    box->Destruct();
    spawner->gameObject()->SetActive(true);
    Step();
    EXPECT_TRUE(spawner->items().empty());
    Show();
    ASSERT_EQ(spawner->items().size(), 1u) << "the slot is filled as for an empty level";
    EXPECT_NE(spawner->items()[0], box);
}

TEST_F(ObjectSpawnerTest, FillsItsSlotOnceItsLevelHasShownItselfInFront) {
    ObjectSpawner* spawner = LevelWith(R"("_objectType": 0)");
    RunSeconds(0.5f);
    EXPECT_EQ(Count("Core"), 0) << "the level is still on its way";
    for (int frame = 0; frame < 120 && Count("Core") == 0; ++frame)
        Step();
    ASSERT_EQ(Count("Core"), 1);
    DraggableObject* core = spawner->items().at(0);
    // At the spawner's pose, inside the level, free to fall and cooling down.
    EXPECT_LT(glm::distance(core->transform().position(), Vector3(1, 2, 0)), 0.05f);
    EXPECT_LT(
        glm::angle(core->transform().rotation() * glm::inverse(spawner->transform().rotation())),
        1e-3f);
    EXPECT_EQ(core->transform().parent(), &spawner->level()->transform());
    EXPECT_FALSE(core->GetComponent<Rigidbody>()->isKinematic());
    EXPECT_GT(core->curDelay(), 0);
    const float y = core->transform().position().y;
    Step(10);
    EXPECT_LT(core->transform().position().y, y - 0.01f) << "it falls at once";
    RunSeconds(3);
    EXPECT_EQ(Count("Core"), 1) << "the show fills the slot once";
    EXPECT_EQ(spawner->items().at(0), core);
}

TEST_F(ObjectSpawnerTest, ThePreviewAndASpawnerGoneBeforeTheShowMakeNothing) {
    // The preview slides from two slots ahead to one and shows itself there.
    LevelWith(R"("_objectType": 1)", "", 20);
    ObjectSpawner* gone = LevelWith(R"("_objectType": 0)");
    Step();
    World::Get().Destroy(gone->gameObject());
    Show();
    RunSeconds(2);
    EXPECT_EQ(Count("Box"), 0);
    EXPECT_EQ(Count("Core"), 0);
}

TEST_F(ObjectSpawnerTest, TheLastObjectGoneIsReplacedAtOnce) {
    struct Case {
        const char* what;
        int type;
        const char* name;
        // Ends the object as the game would.
        void (*end)(DraggableObject*);
    };
    const Case cases[] = {
        {"a core destroys itself", 0, "Core", [](DraggableObject* d) { d->SelfDestroy(); }},
        {"a box is broken", 1, "Box", [](DraggableObject* d) { static_cast<Box*>(d)->Destruct(); }},
        {"a box with an item is broken", 2, "ItemBox",
         [](DraggableObject* d) { static_cast<Box*>(d)->Destruct(); }},
        // Without OnDestroyed: replaced on the next frame all the same.
        {"a core destroyed outright", 0, "Core",
         [](DraggableObject* d) { World::Get().Destroy(d->gameObject()); }},
        // Armed, it explodes on the floor, in the middle of a physics step's
        // contacts.
        {"a launched core explodes", 0, "Core",
         [](DraggableObject* d) {
             static_cast<Core*>(d)->Launch({0, 3, 0});
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ObjectSpawner* spawner = LevelWith(fmt::format(R"("_objectType": {})", c.type));
        Show();
        ASSERT_EQ(spawner->items().size(), 1u);
        Ref<DraggableObject> first(spawner->items()[0]);
        c.end(first.get());
        for (int frame = 0; frame < 120 && first; ++frame)
            Step();
        Step();
        ASSERT_EQ(spawner->items().size(), 1u);
        EXPECT_NE(spawner->items()[0], first.get()) << "a new one";
        EXPECT_EQ(spawner->items()[0]->gameObject()->name, c.name);
        World::Get().DestroyImmediate(spawner->level()->gameObject());
    }
}

TEST_F(ObjectSpawnerTest, OnlyTheLastOfSeveralIsReplaced) {
    ObjectSpawner* spawner = LevelWith(R"("_objectType": 0)", kPlacedInLevel);
    Show();
    ASSERT_EQ(spawner->items().size(), 2u);
    Ref<DraggableObject> second(spawner->items()[1]);
    spawner->items()[0]->SelfDestroy();
    Step(2);
    EXPECT_EQ(spawner->items().size(), 1u);
    EXPECT_EQ(spawner->items()[0], second.get());
    second->SelfDestroy();
    Step(2);
    ASSERT_EQ(spawner->items().size(), 1u);
    EXPECT_NE(spawner->items()[0], second.get());
}

TEST_F(ObjectSpawnerTest, ALevelOnItsWayOutGetsNoReplacement) {
    Ref<ObjectSpawner> spawner(LevelWith(R"("_objectType": 0)"));
    Show();
    ASSERT_EQ(Count("Core"), 1);
    spawner->level()->HideLevel();
    RunSeconds(0.1f);
    spawner->items()[0]->SelfDestroy();
    RunSeconds(0.1f);
    ASSERT_TRUE(spawner) << "still sliding away";
    EXPECT_EQ(Count("Core"), 0);
}

TEST_F(ObjectSpawnerTest, OneTimerAddsObjectsUpToTheCap) {
    // A core every second, at most three whole at once.
    ObjectSpawner* spawner = LevelWith(
        R"("_objectType": 0, "_spawnByTiming": true, "_spawnInterval": 1, "_maxObjects": 3)");
    Show();
    ASSERT_EQ(Count("Core"), 1);
    RunSeconds(1.05f);
    EXPECT_EQ(Count("Core"), 2);
    RunSeconds(1);
    EXPECT_EQ(Count("Core"), 3);
    RunSeconds(3);
    EXPECT_EQ(Count("Core"), 3) << "at the cap the timer waits";
    spawner->items()[0]->SelfDestroy();
    Step();
    EXPECT_EQ(Count("Core"), 2) << "not the last: no replacement";
    RunSeconds(1);
    EXPECT_EQ(Count("Core"), 3) << "the timer fills the room";
}

TEST_F(ObjectSpawnerTest, ReplacementsStartNoTimersOfTheirOwn) {
    ObjectSpawner* spawner = LevelWith(
        R"("_objectType": 0, "_spawnByTiming": true, "_spawnInterval": 1, "_maxObjects": 50)");
    Show();
    // Five replacements in a row, each of the last one left.
    for (int i = 0; i < 5; ++i) {
        for (DraggableObject* d : spawner->items())
            d->SelfDestroy();
        Step();
    }
    ASSERT_EQ(Count("Core"), 1);
    RunSeconds(3.1f);
    EXPECT_EQ(Count("Core"), 4) << "one more a second, from one timer";
}

TEST_F(ObjectSpawnerTest, EitherBoxComesAboutEvenly) {
    ObjectSpawner* spawner = LevelWith(R"("_objectType": 3)");
    Step();
    Random::InitState(7);
    int boxes = 0;
    constexpr int kSpawns = 400;
    for (int i = 0; i < kSpawns; ++i)
        boxes += spawner->Spawn()->gameObject()->name == "Box";
    EXPECT_GT(boxes, kSpawns * 0.4);
    EXPECT_LT(boxes, kSpawns * 0.6);
}

TEST_F(ObjectSpawnerTest, ChecksWhatItNeeds) {
    content.Write("assets/NoBoxes.json", R"({"type": "DraggableObjects.ItemContainer",
      "Core": {"Object": {"template": "templates/Core.json"}}})");
    struct Case {
        const char* fields;
        bool inLevel;
        const char* field;  // the one reported; "" for none
    };
    const Case cases[] = {
        {R"("_objectType": 0)", true, ""},
        {R"("_objectType": 0)", false, "_gameLevel"},
        {R"("_objectType": 3, "_itemContainer": {"asset": "assets/NoBoxes.json"})", true,
         "_itemContainer"},
        {R"("_itemContainer": null)", true, "_itemContainer"},
        {R"("_spawnByTiming": true, "_spawnInterval": 0)", true, "_spawnInterval"},
        {R"("_spawnByTiming": false, "_spawnInterval": 0)", true, ""},
        {R"("_maxObjects": 0)", true, "_maxObjects"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fields);
        ObjectSpawner* spawner = LevelWith(c.fields);
        ASSERT_NE(spawner, nullptr);
        if (!c.inLevel) spawner->transform().SetParent(nullptr, true);
        ValidationReport report;
        spawner->Validate(report);
        if (*c.field == 0) {
            EXPECT_TRUE(report.problems().empty()) << report.problems().front().message;
        } else {
            ASSERT_FALSE(report.problems().empty());
            for (const ContentProblem& p : report.problems())
                EXPECT_EQ(p.field, c.field) << p.message;
        }
    }
}

}  // namespace
