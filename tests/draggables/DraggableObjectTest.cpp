// Picking up, carrying and letting go of a draggable object, on real physics:
// a ball in Picked dragged into the object's trigger.

#include "draggables/DraggableObject.h"

#include "obstacles/ObstacleContracts.h"
#include "platform/core/Time.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/Registry.h"
#include "platform/scene/SceneBuilder.h"
#include "platform/scene/Validation.h"
#include "player/BallMover.h"
#include "support/TestSupport.h"

using namespace platform;
using DraggableObjects::DraggableObject;

namespace {

// The base with nothing added, as content names it in these tests.
class PlainDraggable : public DraggableObject {
public:
    void SetReturnHandBack(bool on) { _returnHandBack = on; }
    void SetBlocker(Object* o) { _blockedObject = o; }
    Collider* solid() const { return _collider.get(); }
    void EndCoolDown() { _curDelay = 0; }
};
GLOOP_REGISTER(PlainDraggable, "test.PlainDraggable");

// Something to destroy before the object may be taken.
class Blocker : public Behaviour, public IDestructables {
public:
    bool destructed = false;
    DestructType Type() const override { return DestructType::Draggable; }
    bool Destructed() const override { return destructed; }
    Event<> OnDestructed() const override { return listeners; }
    void SetOnDestructed(Event<> l) override { listeners = l; }
    void Destruct() override { destructed = true; }
    Event<> listeners;
};

// Floats where it is put; its trigger reaches 0.4 around it.
constexpr const char* kBox = R"({"objects": [
  {"id": "box", "components": [
    {"type": "Rigidbody", "mass": 1, "useGravity": false},
    {"type": "BoxCollider", "size": [0.2, 0.2, 0.2]},
    {"type": "SphereCollider", "radius": 0.4, "isTrigger": true},
    {"type": "test.PlainDraggable",
     "_rigidBody": {"ref": "box", "component": "Rigidbody"},
     "_collider": {"ref": "box", "component": "BoxCollider"}}]}]})";

class DraggableObjectTest : public testing_support::RuntimeTest {
protected:
    void SetUp() override {
        content.Write("templates/Ball.json", testing_support::kBareBallTemplate);
        content.Write("templates/Box.json", kBox);
        StartRuntime();
        holder = runtime().world().Spawn("holder");
        box = Make<PlainDraggable>("templates/Box.json", {2, 0, 0}, &holder->transform());
        ball = Make<BallMover>("templates/Ball.json", {0, 0, 0}, nullptr);
    }

    void Step(int n = 1) {
        for (int i = 0; i < n; ++i)
            runtime().Frame(Time::fixedDeltaTime);
    }
    // The player drags `b` onto the box: Picked, selected, pulled to it.
    void DragOnto(BallMover* b) {
        b->needState = BallState::Picked;
        b->selected = true;
        b->needPosition = box->transform().position();
        Step(20);
    }
    // The ball is let go somewhere free, then falls.
    void LetGo(BallMover* b) {
        b->selected = false;
        Step();
    }

    SceneObject* holder = nullptr;
    PlainDraggable* box = nullptr;
    BallMover* ball = nullptr;
};

TEST_F(DraggableObjectTest, APickedBallTakesTheObjectWhichSlidesToItAndLetsGoWithTheBall) {
    DragOnto(ball);
    ASSERT_TRUE(box->isDragging());
    EXPECT_EQ(box->transform().parent(), &ball->transform());
    EXPECT_NEAR(glm::length(box->transform().localPosition()), 0, 1e-6f)
        << "slid to the ball's origin";
    EXPECT_EQ(box->ballMover(), ball);
    EXPECT_EQ(ball->currentState(), BallState::Grab);
    EXPECT_TRUE(box->GetComponent<Rigidbody>()->isKinematic());
    EXPECT_TRUE(Physics::GetIgnoreCollision(box->solid(), ball->Collider()));

    LetGo(ball);
    EXPECT_FALSE(box->isDragging());
    EXPECT_EQ(box->transform().parent(), &holder->transform()) << "back under its start parent";
    EXPECT_FALSE(box->GetComponent<Rigidbody>()->isKinematic());
    EXPECT_NEAR(box->curDelay(), 0.5f - Time::fixedDeltaTime, 1e-4f);
    // Collisions with the ball come back after the cool-down, and it is forgotten.
    EXPECT_TRUE(Physics::GetIgnoreCollision(box->solid(), ball->Collider()));
    Step(30);
    EXPECT_FALSE(Physics::GetIgnoreCollision(box->solid(), ball->Collider()));
    EXPECT_EQ(box->ballMover(), nullptr);
}

TEST_F(DraggableObjectTest, OnlyABallInPickedTakesIt) {
    // A ball falling (MidAir) through the trigger passes by.
    ball->transform().SetPosition({2, 1, 0});
    ball->GetComponent<Rigidbody>()->SetPosition({2, 1, 0});
    Step(40);
    EXPECT_FALSE(box->isDragging());
    EXPECT_NE(ball->currentState(), BallState::Grab);
}

// The releasing ball cannot even touch the object during the cool-down (their
// collisions are ignored as long), so another ball shows the refusal.
TEST_F(DraggableObjectTest, TheCoolDownRefusesAPickUpUntilItRunsOut) {
    DragOnto(ball);
    ASSERT_TRUE(box->isDragging());
    LetGo(ball);
    ball->GetComponent<Rigidbody>()->SetPosition({-5, 0, 0});
    BallMover* other = Make<BallMover>("templates/Ball.json",
                                       box->transform().position() + Vector3(2, 0.3f, 0), nullptr);
    // Inside the trigger, clear of the solid box.
    const Vector3 near = box->transform().position() + Vector3(0, 0.3f, 0);
    other->needState = BallState::Picked;
    other->selected = true;
    other->needPosition = near;
    for (int i = 0; i < 15; ++i) {
        Step();
        ASSERT_GT(box->curDelay(), 0);
        EXPECT_FALSE(box->isDragging()) << "taken during the cool-down";
    }
    EXPECT_LT(glm::length(other->transform().position() - near), 0.1f)
        << "the ball reached the trigger";
    // Out, until the cool-down has run out, and back in: taken.
    other->needPosition = near + Vector3(0, 2, 0);
    while (box->curDelay() > 0)
        Step();
    Step(10);
    other->needPosition = near;
    for (int i = 0; i < 30 && !box->isDragging(); ++i)
        Step();
    EXPECT_TRUE(box->isDragging());
    EXPECT_EQ(box->ballMover(), other);
}

// A release's delayed restore must not forget the ball of a later pick-up.
TEST_F(DraggableObjectTest, APickUpCancelsTheRestorePendingFromTheLastRelease) {
    DragOnto(ball);
    LetGo(ball);
    ball->GetComponent<Rigidbody>()->SetPosition({-5, 0, 0});
    box->EndCoolDown();
    BallMover* other = Make<BallMover>("templates/Ball.json",
                                       box->transform().position() + Vector3(2, 0.3f, 0), nullptr);
    other->needState = BallState::Picked;
    other->selected = true;
    other->needPosition = box->transform().position() + Vector3(0, 0.3f, 0);
    for (int i = 0; i < 15 && !box->isDragging(); ++i)
        Step();
    ASSERT_TRUE(box->isDragging());
    ASSERT_EQ(box->ballMover(), other);
    EXPECT_FALSE(Physics::GetIgnoreCollision(box->solid(), ball->Collider()))
        << "the first ball's come back now";
    Step(60);  // past the first release's restore
    EXPECT_EQ(box->ballMover(), other);
    EXPECT_TRUE(Physics::GetIgnoreCollision(box->solid(), other->Collider()));
}

TEST_F(DraggableObjectTest, ARecoveringBallDropsItAndKeepsItsState) {
    DragOnto(ball);
    ASSERT_TRUE(box->isDragging());
    ball->Disable();
    Step();
    EXPECT_FALSE(box->isDragging());
    EXPECT_EQ(ball->currentState(), BallState::Recovering);
    EXPECT_EQ(ball->needState, BallState::Recovering)
        << "the release asks nothing of a recovering ball";
}

TEST_F(DraggableObjectTest, WithReturnHandBackLettingGoOfTheBallKeepsTheObject) {
    box->SetReturnHandBack(true);
    DragOnto(ball);
    ASSERT_TRUE(box->isDragging());
    EXPECT_EQ(ball->needState, BallState::MidAir) << "sent back, not switched to Grab";
    LetGo(ball);
    Step(10);
    EXPECT_TRUE(box->isDragging());
    box->Detach();
    EXPECT_FALSE(box->isDragging());
}

TEST_F(DraggableObjectTest, ABlockedObjectWaitsUntilItsBlockerIsDestructed) {
    enum class Ref { Component, SceneObject, NotDestructible };
    struct Case {
        const char* what;
        Ref blockRef;
        bool destructed;
        bool taken;
    };
    const Case cases[] = {
        {"the blocker itself", Ref::Component, false, false},
        {"its scene object", Ref::SceneObject, false, false},
        {"destructed", Ref::Component, true, true},
        // Not destructible at all: a content error that blocks nothing.
        {"not destructible", Ref::NotDestructible, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();  // a fresh run: the objects of the last case are gone
        SceneObject* crate = runtime().world().Spawn("crate");
        Blocker* b = crate->AddComponent<Blocker>();
        b->destructed = c.destructed;
        box->SetBlocker(c.blockRef == Ref::Component ? static_cast<Object*>(b)
                        : c.blockRef == Ref::SceneObject
                            ? static_cast<Object*>(crate)
                            : static_cast<Object*>(&holder->transform()));
        DragOnto(ball);
        EXPECT_EQ(box->isDragging(), c.taken);
    }
}

TEST_F(DraggableObjectTest, SelfDestroyAnnouncesOnceThenDestroys) {
    int heard = 0;
    DraggableObject* who = nullptr;
    box->OnDestroyed.Add(
        this, std::function<void(DraggableObject*)>([&](DraggableObject* d) { ++heard, who = d; }));
    Ref<SceneObject> object(box->gameObject());
    box->SelfDestroy();
    Step();
    EXPECT_EQ(heard, 1);
    EXPECT_EQ(who, static_cast<DraggableObject*>(box));
    EXPECT_FALSE(object);
}

TEST_F(DraggableObjectTest, ValidateReportsABlockerThatCannotBeDestroyed) {
    box->SetBlocker(&holder->transform());
    ValidationReport report;
    box->Validate(report);
    ASSERT_EQ(report.problems().size(), 1u);
    EXPECT_EQ(report.problems()[0].field, "_blockedObject");
}

}  // namespace
