// Boxes (woken on the first touch that is not an obstacle's, broken once) and
// coins (picked up while dragging or carrying, collected once by the body).

#include <map>

#include "draggables/Box.h"
#include "draggables/BoxWithItem.h"
#include "draggables/Coin.h"
#include "draggables/Core.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/scene/SceneBuilder.h"
#include "player/BallMover.h"
#include "support/TestSupport.h"

using namespace platform;

namespace {

// The box hangs because it is kinematic, and its solid collider sits inside a larger trigger of
// radius 0.4. Its two children are looked up by position in the breaking test, so "whole" has to
// stay ahead of "broken" here. They start as an unbroken box does, with the first active and the
// second not.
constexpr const char* kBox = R"({"objects": [
  {"id": "box", "components": [
    {"type": "Rigidbody", "mass": 1, "isKinematic": true, "useGravity": false},
    {"type": "BoxCollider", "size": [0.2, 0.2, 0.2]},
    {"type": "SphereCollider", "radius": 0.4, "isTrigger": true},
    {"type": "Box", "_obstacleLayer": ["Walls"],
     "_rigidBody": {"ref": "box", "component": "Rigidbody"},
     "_collider": {"ref": "box", "component": "BoxCollider"},
     "_trigger": {"ref": "box", "component": "SphereCollider"},
     "_wholeVersion": {"ref": "whole"}, "_destructedVersion": {"ref": "broken"}}]},
  {"id": "whole", "parent": "box"},
  {"id": "broken", "parent": "box", "active": false}]})";

// Sparkle is the effect left behind on collection, so counting objects of that name tells the
// tests how often a coin was collected.
constexpr const char* kCoin = R"({"objects": [
  {"id": "coin", "components": [
    {"type": "Rigidbody", "mass": 1, "isKinematic": true, "useGravity": false},
    {"type": "SphereCollider", "radius": 0.1},
    {"type": "SphereCollider", "radius": 0.3, "isTrigger": true},
    {"type": "Coin", "_collectFX": {"template": "templates/Sparkle.json"}, "_center": [0, 0.5, 0],
     "_rigidBody": {"ref": "coin", "component": "Rigidbody"},
     "_collider": {"ref": "coin", "component": "SphereCollider"}}]}]})";

// The core is not kinematic but has no gravity, so it stays put until something moves it. The
// explosion radius of 1.5 decides where the explosion test places its boxes and its hand.
constexpr const char* kCore = R"({"objects": [
  {"id": "core", "components": [
    {"type": "Rigidbody", "mass": 1, "useGravity": false},
    {"type": "SphereCollider", "radius": 0.1},
    {"type": "SphereCollider", "radius": 0.3, "isTrigger": true},
    {"type": "Core", "_explosionRadius": 1.5, "_explosionParticle": {"template": "templates/Sparkle.json"},
     "_bodyMask": ["Body"], "_handsMask": ["Walls"],
     "_rigidBody": {"ref": "core", "component": "Rigidbody"},
     "_collider": {"ref": "core", "component": "SphereCollider"}}]}]})";

class BoxAndCoinTest : public testing_support::RuntimeTest {
protected:
    void SetUp() override {
        content.Write("templates/Ball.json", testing_support::kBareBallTemplate);
        content.Write("templates/Box.json", kBox);
        content.Write("templates/Coin.json", kCoin);
        content.Write("templates/Core.json", kCore);
        content.Write("templates/Sparkle.json",
                      R"({"objects": [{"id": "sparkle", "name": "Sparkle"}]})");
        StartRuntime();
    }
    // A collider on `layer` with `tag`, to touch things with by hand.
    Collider* Toucher(const std::string& layer, const std::string& tag = "Untagged") {
        SceneObject* o = runtime().world().Spawn("toucher " + layer);
        // The counter puts successive touchers at y -100, -110, -120 and so on, far from the
        // objects under test and from each other. Physics therefore reports no contacts of theirs,
        // and a touch happens just when a test passes the collider to Triggered.
        o->transform().SetPosition({0, -100.0f - 10.0f * touchers_++, 0});
        o->layer = Layers::NameToLayer(layer);
        o->tag = tag;
        return o->AddComponent<SphereCollider>();
    }
    // The wanted state and the selection are set before SwitchState is called, so the switch finds
    // both in place. Tests put the ball outside the object's trigger and deliver the touch
    // themselves.
    BallMover* BallIn(BallState state, Vector3 at) {
        BallMover* b = Make<BallMover>("templates/Ball.json", at);
        b->needState = state;
        b->selected = true;
        b->SwitchState();
        return b;
    }
    // A frame here lasts one fixed step, so frame counts in the tests can be read as counts of
    // physics steps.
    void Step(int n = 1) {
        for (int i = 0; i < n; ++i)
            runtime().Frame(Time::fixedDeltaTime);
    }
    int touchers_ = 0;
    // Looks at root objects alone; one with this name under a parent is not counted. The
    // comparison adds 1 for a match and 0 otherwise.
    int CountNamed(const std::string& name) {
        int n = 0;
        for (Transform* r : runtime().world().roots())
            n += r->gameObject()->name == name;
        return n;
    }
};

TEST_F(BoxAndCoinTest, AHungBoxFallsOnTheFirstTouchThatIsNotAnObstacles) {
    struct Case {
        std::vector<const char*> touches;  // layers, in order
        bool falls;
    };
    // The mixed cases check both orders: after "Walls" the box still hangs and "Body" then wakes
    // it, while after "Body" a later "Walls" must not hang it up again.
    const Case cases[] = {
        {{"Walls"}, false},        {{"Walls", "Walls"}, false}, {{"Default"}, true},
        {{"Walls", "Body"}, true}, {{"Body", "Walls"}, true},
    };
    // Raised before use, so the five boxes stand at x 10, 20, 30, 40 and 50, far beyond the 0.4
    // reach of their triggers.
    float x = 0;
    for (const Case& c : cases) {
        // Apart, so that only the touches by hand reach each box.
        Box* box = Make<Box>("templates/Box.json", {x += 10, 0, 0});
        Step();
        std::string trace;
        for (const char* layer : c.touches)
            box->Triggered(Toucher(layer)), trace += std::string(layer) + " ";
        SCOPED_TRACE(trace);
        // The physics body and the script's own flag are checked separately, since a box could be
        // marked as activated and still hang.
        EXPECT_EQ(!box->GetComponent<Rigidbody>()->isKinematic(), c.falls);
        EXPECT_EQ(box->activated(), c.falls);
    }
}

TEST_F(BoxAndCoinTest, ABoxBreaksOnceAndACarriedOneIsLetGoWithoutItsBallsCollisions) {
    Box* box = Make<Box>("templates/Box.json", {0, 0, 0});
    // Two units away is outside the box's trigger, so the box is taken by the touch made by hand
    // below and not by physics during the step.
    BallMover* ball = BallIn(BallState::Picked, {2, 0, 0});
    Step();
    int told = 0;
    // This is a separate Event object, so the listener added to it has to be handed back through
    // SetOnDestructed for the box to call it.
    Event<> listeners = box->OnDestructed();
    listeners.Add(this, std::function<void()>([&] { ++told; }));
    box->SetOnDestructed(listeners);

    box->Triggered(ball->Collider());
    ASSERT_TRUE(box->isDragging());
    box->Destruct();
    // The second call must change nothing; a box that broke again would raise the count to 2.
    box->Destruct();
    EXPECT_EQ(told, 1);
    EXPECT_TRUE(box->Destructed());
    EXPECT_FALSE(box->isDragging());
    // The player is still dragging the ball, so breaking its load must leave it in Picked and not
    // send it into a fall.
    EXPECT_EQ(ball->needState, BallState::Picked);
    // An ordinary release makes the body dynamic again. A broken box has to stay kinematic, or its
    // remains would move off with no colliders to stop them.
    EXPECT_TRUE(box->GetComponent<Rigidbody>()->isKinematic());
    for (Collider* c : box->gameObject()->GetComponents<Collider>())
        EXPECT_FALSE(c->enabled());
    // In the order kBox lists them: index 0 is the whole version, index 1 the broken one.
    const auto children = box->transform().children();
    EXPECT_FALSE(children[0]->gameObject()->activeSelf()) << "whole";
    EXPECT_TRUE(children[1]->gameObject()->activeSelf()) << "broken";
    // Twice the 30 frames after which the plain draggable's tests find collisions with the
    // releasing ball restored, so a restore still pending would have shown by now.
    Step(60);
    EXPECT_TRUE(Physics::GetIgnoreCollision(box->GetComponent<BoxCollider>(), ball->Collider()))
        << "a broken box gives the ball nothing back";
}

TEST_F(BoxAndCoinTest, ACoinIsTakenWhileDraggingOrCarryingButNotByAFreeBall) {
    struct Case {
        BallState state;
        bool taken;
    };
    // Grab counts as well as Picked, so a ball that is already carrying something can still take a
    // coin.
    const Case cases[] = {{BallState::Picked, true},
                          {BallState::Grab, true},
                          {BallState::MidAir, false},
                          {BallState::Sticked, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.state));
        Coin* coin = Make<Coin>("templates/Coin.json", {0, 0, 0});
        BallMover* ball = BallIn(c.state, {3, 0, 0});
        Step();
        coin->Triggered(ball->Collider());
        EXPECT_EQ(coin->isDragging(), c.taken);
        // A coin that was not taken has nothing to let go of, so the release check is skipped.
        if (!c.taken) continue;
        // Let go, it stays where it is.
        coin->Detach();
        // This differs from the plain draggable, whose body turns dynamic on release and can fall.
        EXPECT_TRUE(coin->GetComponent<Rigidbody>()->isKinematic());
    }
}

TEST_F(BoxAndCoinTest, TheBodyCollectsACoinOnceEvenWithTwoCollidersInOneStep) {
    Coin* coin = Make<Coin>("templates/Coin.json", {1, 2, 0});
    Step();
    int collected = 0;
    // The event is static and outlives this test, while the listener captures a local by
    // reference. It must be removed before the test returns, or a coin collected later would write
    // to a dead variable.
    Coin::OnCollected().Add(this, std::function<void(Coin*)>([&](Coin*) { ++collected; }));
    // Turns false once the object is destroyed, so the end of the test can ask about it without
    // touching the coin pointer.
    Ref<SceneObject> object(coin->gameObject());
    // Carried, and touched by the body: collected all the same.
    BallMover* ball = BallIn(BallState::Grab, {3, 0, 0});
    coin->Triggered(ball->Collider());
    coin->Triggered(Toucher("Body", "Player"));
    // A different collider of the body, arriving before any frame has run. The coin must remember
    // that it was collected, because it may still exist at this point.
    coin->Triggered(Toucher("Body", "Player"));
    Step();
    EXPECT_EQ(collected, 1);
    EXPECT_FALSE(object);
    EXPECT_EQ(CountNamed("Sparkle"), 1);
    Coin::OnCollected().RemoveAll(this);
}

TEST_F(BoxAndCoinTest, OtherTagsDoNotCollectACoin) {
    Coin* coin = Make<Coin>("templates/Coin.json", {0, 0, 0});
    Step();
    // Both touchers have a layer and tag other than the body's "Player" tag, so neither may set
    // off the effect.
    coin->Triggered(Toucher("Balls", "Balls"));
    coin->Triggered(Toucher("Walls", "Walls"));
    Step();
    EXPECT_EQ(CountNamed("Sparkle"), 0);
    EXPECT_NE(coin->gameObject(), nullptr);
}

// Cores, with "Walls" standing in for the hands' layer.
TEST_F(BoxAndCoinTest, ACoreIsInertUntilLaunchedThenExplodesOnItsNextContact) {
    Core* core = Make<Core>("templates/Core.json", {0, 0, 0});
    // With an explosion radius of 1.5 around the origin, the box at x 1 is caught and the one at x
    // 5 is spared.
    Box* nearBox = Make<Box>("templates/Box.json", {1, 0, 0});
    Box* farBox = Make<Box>("templates/Box.json", {5, 0, 0});
    Step();
    int announced = 0;
    core->OnDestroyed.Add(
        this, std::function<void(DraggableObjects::DraggableObject*)>([&](auto*) { ++announced; }));
    BallMover* ball = BallIn(BallState::Picked, {0, 0.2f, 0});
    // The core has not been launched yet, so a ball in Picked picks it up like any other object.
    core->Triggered(ball->Collider());
    EXPECT_TRUE(core->isDragging()) << "taken, not exploded";
    EXPECT_FALSE(core->destroyed());
    core->Detach();

    // A hand's collider without a ball: logged, and the explosion goes on.
    SceneObject* bareHand = runtime().world().Spawn("bare hand");
    bareHand->layer = Layers::NameToLayer("Walls");
    // The hand's sphere of radius 0.2 spans y -1.4 to -1.0: inside the explosion's 1.5, but clear
    // of the core's trigger, which ends at -0.3.
    bareHand->transform().SetPosition({0, -1.2f, 0});
    bareHand->AddComponent<SphereCollider>()->radius = 0.2f;
    Step();
    core->Launch({0, 1, 0});
    EXPECT_TRUE(core->destructable());
    // Must exist before the contact below, since the explosion logs its complaint during that
    // call.
    Log::Capture log;
    Ref<SceneObject> object(core->gameObject());
    // "Default" is in neither of the core's masks, so this shows that a launched core goes off on
    // an ordinary contact too. No frame has run since the launch, so the distances above still
    // hold.
    core->Triggered(Toucher("Default"));
    EXPECT_TRUE(nearBox->Destructed());
    EXPECT_FALSE(farBox->Destructed());
    EXPECT_TRUE(core->destroyed());
    EXPECT_TRUE(
        log.Contains("bare hand: the core's explosion met a hand collider with no ball", true));
    // The core has exploded but no frame has passed, so it can still be called. Neither another
    // contact nor SelfDestroy may announce it or spawn its effect a second time.
    core->Triggered(Toucher("Default"));
    core->SelfDestroy();
    Step();
    EXPECT_EQ(announced, 1);
    EXPECT_FALSE(object);
    EXPECT_EQ(CountNamed("Sparkle"), 1);
}

TEST_F(BoxAndCoinTest, ACoreOffTheScreenGoesUnlessItComesBackInTime) {
    struct Case {
        int framesAway;
        bool gone;
    };
    // Away for 10 frames, the core comes back and must outlive the next 40. That makes 50 since it
    // left, more than the 40 that finish off the other core, so coming back has to cancel the
    // countdown.
    const Case cases[] = {{10, false}, {40, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.framesAway);
        Core* core = Make<Core>("templates/Core.json", {0, 0, 0});
        Ref<SceneObject> object(core->gameObject());
        Step();
        core->OnBecameInvisible();
        Step(c.framesAway);
        // The raw pointer may be used just while the Ref still holds; in the 40-frame case the
        // core is expected to be gone already.
        if (object) core->OnBecameVisible();
        Step(40);
        EXPECT_EQ(!object, c.gone);
    }
}

// No "_itemType" is given, so the box draws its item at random from the container.
constexpr const char* kItemBox = R"({"objects": [
  {"id": "box", "components": [
    {"type": "Rigidbody", "mass": 1, "isKinematic": true, "useGravity": false},
    {"type": "BoxCollider", "size": [0.2, 0.2, 0.2]},
    {"type": "SpriteRenderer"},
    {"type": "DraggableObjects.BoxWithItem", "_itemContainer": {"asset": "assets/Items.json"},
     "_spriteRenderer": {"ref": "box", "component": "SpriteRenderer"},
     "_rigidBody": {"ref": "box", "component": "Rigidbody"},
     "_collider": {"ref": "box", "component": "BoxCollider"}}]}]})";

// The name goes into the object itself, so a test can tell which item a box drew. The body starts
// kinematic, which makes its release visible. The name is pasted into the JSON unescaped and must
// not contain quotes or backslashes.
std::string ItemTemplate(const std::string& name) {
    return R"({"objects": [{"id": "item", "name": ")" + name + R"(", "components": [
      {"type": "Rigidbody", "mass": 1, "isKinematic": true, "useGravity": false},
      {"type": "SphereCollider", "radius": 0.1},
      {"type": "DestructableObject", "_rigidBody": {"ref": "item", "component": "Rigidbody"}}]}]})";
}

class BoxWithItemTest : public BoxAndCoinTest {
protected:
    void SetUp() override {
        std::string items = R"({"type": "DraggableObjects.ItemContainer")";
        // The container also offers the two boxes, which a random box must not draw; the test
        // below expects just the other three.
        for (const char* name : {"Sword", "Key", "Core", "Box", "ItemBox"}) {
            content.Write(std::string("templates/items/") + name + ".json", ItemTemplate(name));
            // Not a real image: the tests compare the sprite's path and never look at the picture.
            content.Write(std::string("textures/") + name + ".png", "picture");
            // The "type" entry is already in the string, so every item can begin with a comma, and
            // the closing brace is added after the loop.
            items += std::string(", \"") + name +
                     R"(": {"Object": {"template": "templates/items/)" + name +
                     R"(.json"}, "Icon": "textures/)" + name + R"(.png"})";
        }
        content.Write("assets/Items.json", items + "}");
        content.Write("templates/ItemBox.json", kItemBox);
        // Runs last because it starts the runtime; by then the item files are in place.
        BoxAndCoinTest::SetUp();
    }
};

TEST_F(BoxWithItemTest, ARandomBoxHidesEachItemAlikeAndShowsItsIcon) {
    std::map<std::string, int> counts;
    constexpr int kBoxes = 600;
    std::vector<DraggableObjects::BoxWithItem*> boxes;
    // Three units between boxes 0.2 wide keeps them from touching one another.
    for (int i = 0; i < kBoxes; ++i)
        boxes.push_back(
            Make<DraggableObjects::BoxWithItem>("templates/ItemBox.json", {i * 3.0f, 50, 0}));
    Step();
    for (auto* box : boxes) {
        ASSERT_NE(box->item(), nullptr);
        const std::string name = box->item()->gameObject()->name;
        ++counts[name];
        EXPECT_EQ(box->GetComponent<SpriteRenderer>()->sprite, "textures/" + name + ".png");
        EXPECT_FALSE(box->item()->gameObject()->activeSelf()) << "hidden until the box breaks";
        EXPECT_EQ(box->item()->transform().parent(), &box->transform());
    }
    // Checked before the loop below, because indexing the map with a missing name would insert it
    // and hide the gap.
    EXPECT_EQ(counts.size(), 3u);
    for (const char* name : {"Sword", "Key", "Core"}) {
        // An even draw gives 600 / 3 = 200 of each, and the bounds allow 160 to 240. The standard
        // deviation is about 11.5, so an even draw rarely strays that far.
        EXPECT_GT(counts[name], kBoxes / 3 * 0.8) << name;
        EXPECT_LT(counts[name], kBoxes / 3 * 1.2) << name;
    }
}

TEST_F(BoxWithItemTest, BreakingTheBoxFreesItsItemOnce) {
    // Gives the box a parent of its own, so that an item freed beside the box can be told from one
    // dropped at the root of the world.
    SceneObject* shelf = runtime().world().Spawn("shelf");
    std::string error;
    Template* t = runtime().content().LoadTemplate("templates/ItemBox.json", error);
    auto* box = Instantiate(t, {0, 50, 0}, IdentityRotation(), &shelf->transform())
                    ->GetComponent<DraggableObjects::BoxWithItem>();
    Step();
    // Fetched before the break, as the item leaves the box and is examined afterwards.
    DraggableObjects::DraggableObject* item = box->item();
    ASSERT_NE(item, nullptr);
    box->Destruct();
    box->Destruct();
    EXPECT_TRUE(item->gameObject()->activeSelf());
    EXPECT_EQ(item->transform().parent(), &shelf->transform()) << "freed beside the box";
    EXPECT_FALSE(item->GetComponent<Rigidbody>()->isKinematic());
    // No frame has run since the break, so the fresh cool-down still has its full value.
    EXPECT_FLOAT_EQ(item->curDelay(), 0.5f);
    EXPECT_FALSE(box->GetComponent<SpriteRenderer>()->enabled());
    // The broken box stays under the shelf with its sprite switched off, so box and item make two.
    EXPECT_EQ(shelf->transform().children().size(), 2u) << "one item, freed once";
}

}  // namespace
