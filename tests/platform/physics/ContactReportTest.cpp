// Contact reports after each step: trigger enter/stay/exit and collision
// enter/exit, exact per step, on both sides and on the rigid bodies'
// objects; pairs that end because a collider went away end silently.

#include <gmock/gmock.h>

#include "platform/physics/PhysicsFixture.h"

namespace physics_test {
namespace {

using ::testing::Contains;
using ::testing::UnorderedElementsAre;
using ContactReportTest = PhysicsTest;
using Events = std::vector<std::string>;

enum class Kind { Static, Kinematic, Dynamic };

const char* Name(Kind k) {
    return k == Kind::Static ? "static" : k == Kind::Kinematic ? "kinematic" : "dynamic";
}

// Puts an object where the next step will see it, the way its kind is moved.
void Place(SceneObject* o, Kind k, Vector3 p) {
    // A static object has no Rigidbody to ask, so its transform is written directly. Bodies are
    // moved through their Rigidbody, before Step, so that the step that follows already sees the
    // new place.
    if (k == Kind::Static)
        o->transform().SetPosition(p);
    else if (k == Kind::Kinematic)
        o->GetComponent<Rigidbody>()->MovePosition(p);
    else
        o->GetComponent<Rigidbody>()->SetPosition(p);
}

struct TriggerCase {
    Kind trigger;
    Kind other;
};

TEST_F(ContactReportTest, TriggerReportsEnterStayExitOncePerStep) {
    // All nine combinations of the three kinds. The last one, static against static, is expected
    // to stay silent although the shapes overlap.
    const TriggerCase cases[] = {
        {Kind::Static, Kind::Kinematic},  {Kind::Static, Kind::Dynamic},
        {Kind::Kinematic, Kind::Static},  {Kind::Dynamic, Kind::Static},
        {Kind::Kinematic, Kind::Dynamic}, {Kind::Dynamic, Kind::Kinematic},
        {Kind::Dynamic, Kind::Dynamic},   {Kind::Kinematic, Kind::Kinematic},
        {Kind::Static, Kind::Static},
    };
    for (const TriggerCase& c : cases) {
        SCOPED_TRACE(std::string(Name(c.trigger)) + " trigger, " + Name(c.other) + " other");
        // Starts over for each case, so that the objects of the previous pair cannot add events to
        // this one.
        StartRuntime();
        SceneObject* trigger = Box("trigger", {0, 0, 0}, {2, 2, 2});
        trigger->GetComponent<Collider>()->isTrigger = true;
        SceneObject* other = Sphere("other", {-3, 0, 0}, 0.5f);
        // Gravity is off, so a dynamic body stays where Place put it and the step numbers below
        // hold for all kinds.
        if (c.trigger != Kind::Static) Body(trigger, c.trigger == Kind::Kinematic, false);
        if (c.other != Kind::Static) Body(other, c.other == Kind::Kinematic, false);
        auto* tlog = trigger->AddComponent<ContactLog>();
        auto* olog = other->AddComponent<ContactLog>();
        const bool reported = c.trigger != Kind::Static || c.other != Kind::Static;

        // The sphere (radius 0.5) overlaps the box (half size 1) while |x| < 1.5:
        // from step 4 (x = -1.4) to step 11 (x = 1.4).
        for (int k = 0; k <= 16; ++k) {
            // Computed from k instead of added up, so errors do not grow. The limit 1.5 lies
            // between steps: x is -1.8 at k = 3 and -1.4 at k = 4, then 1.4 at k = 11 and 1.8 at k
            // = 12.
            const Vector3 p(-3 + 0.4f * k, 0, 0);
            // A static sphere stays put and the trigger moves instead. Its x is -6 + 0.4k, which
            // is -3 + 0.4k as seen from the sphere, so enter and exit fall on the same steps.
            if (c.other != Kind::Static)
                Place(other, c.other, p);
            else
                Place(trigger, c.trigger, p + Vector3(-3, 0, 0));  // toward the sphere at x = -3
            Step();
            // Both stay empty for steps 0 to 3 and 13 to 16, and for the static pair throughout.
            // Comparing whole lists also catches a doubled or extra event.
            Events expectT, expectO;
            if (reported && k == 4)
                expectT = {"TriggerEnter:other"}, expectO = {"TriggerEnter:trigger"};
            if (reported && k > 4 && k < 12)
                expectT = {"TriggerStay:other"}, expectO = {"TriggerStay:trigger"};
            if (reported && k == 12)
                expectT = {"TriggerExit:other"}, expectO = {"TriggerExit:trigger"};
            EXPECT_EQ(tlog->Take(), expectT) << "step " << k;
            EXPECT_EQ(olog->Take(), expectO) << "step " << k;
        }
    }
}

TEST_F(ContactReportTest, SleepingBodyInsideATriggerKeepsStaying) {
    SceneObject* zone = Box("zone", {0, 0, 0}, {4, 4, 4});
    zone->GetComponent<Collider>()->isTrigger = true;
    auto* log = zone->AddComponent<ContactLog>();
    Rigidbody* rb = Body(Sphere("ball", {0, 0, 0}, 0.5f), false, false);
    Step();
    EXPECT_EQ(log->Take(), Events{"TriggerEnter:ball"});
    rb->Sleep();
    for (int i = 0; i < 5; ++i) {
        Step();
        ASSERT_TRUE(rb->IsSleeping());
        EXPECT_EQ(log->Take(), Events{"TriggerStay:ball"}) << "step " << i;
    }
    // The zone ends at x = 2 and the ball has radius 0.5, so at x = 5 they are well apart. Moving
    // the sleeping body by hand must still end the pair.
    rb->SetPosition({5, 0, 0});
    Step();
    EXPECT_EQ(log->Take(), Events{"TriggerExit:ball"});
}

TEST_F(ContactReportTest, ReportsReachTheRigidbodysObjectAndTriggersRideAlong) {
    // A ball body whose solid sphere and trigger sit on children.
    SceneObject* ball = world().Spawn("ball");
    Rigidbody* rb = Body(ball, true);
    SceneObject* skin = Sphere("skin", {0, 0, 0}, 0.5f);
    skin->transform().SetParent(&ball->transform());
    SceneObject* sense = Sphere("sense", {0, 0, 0}, 1.0f);
    sense->GetComponent<Collider>()->isTrigger = true;
    sense->transform().SetParent(&ball->transform());
    auto* ballLog = ball->AddComponent<ContactLog>();
    auto* senseLog = sense->AddComponent<ContactLog>();

    SceneObject* zone = Box("zone", {5, 0, 0}, {1, 1, 1});
    zone->GetComponent<Collider>()->isTrigger = true;
    auto* zoneLog = zone->AddComponent<ContactLog>();

    // The trigger (radius 1) reaches the zone (half size 0.5) first, at x = 3.6.
    rb->MovePosition({3.6f, 0, 0});
    Step();
    // At x = 3.6 the sense reaches 4.6, past the zone's near face at 4.5, while the skin ends at
    // 4.1. The exact match also shows that sense and skin, which overlap on one body, report
    // nothing about each other.
    EXPECT_EQ(senseLog->Take(), Events{"TriggerEnter:zone"});
    EXPECT_EQ(ballLog->Take(), Events{"TriggerEnter:zone"})
        << "the rigid body's object hears it too";
    // The zone is told the collider's object, not the body's: the name is sense, not ball.
    EXPECT_EQ(zoneLog->Take(), Events{"TriggerEnter:sense"});

    // Then the solid skin (radius 0.5) at x = 4.2.
    rb->MovePosition({4.2f, 0, 0});
    Step();
    // The order between pairs within a step is not part of the contract.
    EXPECT_THAT(ballLog->Take(), UnorderedElementsAre("TriggerEnter:zone", "TriggerStay:zone"));
    EXPECT_EQ(senseLog->Take(), Events{"TriggerStay:zone"});
    EXPECT_THAT(zoneLog->Take(), UnorderedElementsAre("TriggerEnter:skin", "TriggerStay:sense"));
}

TEST_F(ContactReportTest, CollisionEnterAndExitCarryTheOtherSide) {
    SceneObject* floor = Box("floor", {0, 0, 0}, {10, 1, 10});
    SceneObject* ball = Sphere("ball", {0, 2, 0}, 0.5f);
    Rigidbody* rb = Body(ball);
    auto* ballLog = ball->AddComponent<ContactLog>();
    auto* floorLog = floor->AddComponent<ContactLog>();

    Events ballEvents, floorEvents;
    // The landing step is not fixed here, so events are gathered over the whole fall. One enter in
    // 60 steps means that settling on the floor did not start the contact anew.
    for (int i = 0; i < 60; ++i) {
        Step();
        for (auto& e : ballLog->Take())
            ballEvents.push_back(e);
        for (auto& e : floorLog->Take())
            floorEvents.push_back(e);
    }
    EXPECT_EQ(ballEvents, Events{"CollisionEnter:floor"});
    EXPECT_EQ(floorEvents, Events{"CollisionEnter:ball"});

    const Collision& seenByBall = ballLog->lastEnter;
    EXPECT_EQ(seenByBall.collider, floor->GetComponent<Collider>());
    EXPECT_EQ(seenByBall.gameObject, floor);
    EXPECT_EQ(seenByBall.rigidbody, nullptr);
    ASSERT_FALSE(seenByBall.contacts.empty());
    EXPECT_NEAR(seenByBall.contacts[0].normal.y, 1.0f, 1e-3f) << "away from the floor";
    EXPECT_NEAR(seenByBall.contacts[0].point.y, 0.5f, 0.05f);
    EXPECT_LT(seenByBall.relativeVelocity.y, -3.0f) << "it was falling";

    const Collision& seenByFloor = floorLog->lastEnter;
    EXPECT_EQ(seenByFloor.rigidbody, rb);
    ASSERT_FALSE(seenByFloor.contacts.empty());
    // The same contact seen from the floor: the normal and the relative velocity change sign.
    // Relative velocity is the listener's minus the other's, so a falling ball gives a negative y
    // to itself and a positive y to the floor.
    EXPECT_NEAR(seenByFloor.contacts[0].normal.y, -1.0f, 1e-3f);
    EXPECT_GT(seenByFloor.relativeVelocity.y, 3.0f);

    // Asleep on the floor it stays in contact.
    Step(250);
    EXPECT_TRUE(rb->IsSleeping());
    EXPECT_TRUE(ballLog->Take().empty());
    EXPECT_TRUE(floorLog->Take().empty());

    // Thrown up: the pair ends the step after they part, once.
    rb->SetVelocity({0, 6, 0});
    ballEvents.clear();
    for (int i = 0; i < 10; ++i) {
        Step();
        for (auto& e : ballLog->Take())
            ballEvents.push_back(e);
    }
    EXPECT_EQ(ballEvents, Events{"CollisionExit:floor"});
    EXPECT_EQ(floorLog->Take(), Events{"CollisionExit:ball"});
}

TEST_F(ContactReportTest, CollisionsNeedADynamicBody) {
    SceneObject* wall = Box("wall", {0, 0, 0}, {1, 4, 4});
    SceneObject* mover = Box("mover", {-3, 0, 0}, {1, 1, 1});
    Rigidbody* k = Body(mover, true);
    auto* wallLog = wall->AddComponent<ContactLog>();
    auto* moverLog = mover->AddComponent<ContactLog>();
    for (int i = 1; i <= 10; ++i) {
        // x runs from -2.7 to 0. Both half widths are 0.5, so the boxes overlap once |x| < 1, from
        // i = 7 (x = -0.9) on.
        k->MovePosition({-3 + 0.3f * i, 0, 0});  // ends overlapping the wall
        Step();
    }
    EXPECT_TRUE(wallLog->Take().empty()) << "kinematic against static reports nothing";
    EXPECT_TRUE(moverLog->Take().empty());

    // The wall and the mover now share the face at x = 0.5, so the ball touches both when its
    // centre gets to x = 1.
    SceneObject* ball = Sphere("ball", {2, 0, 0}, 0.5f);
    Body(ball, false, false)->SetVelocity({-5, 0, 0});
    Step(20);
    // With nothing pressing it on, the stopped ball may drift off again.
    EXPECT_THAT(wallLog->Take(), Contains("CollisionEnter:ball"));
    EXPECT_THAT(moverLog->Take(), Contains("CollisionEnter:ball"))
        << "dynamic against kinematic does";
}

TEST_F(ContactReportTest, ColliderDisabledOrDestroyedEndsItsPairsSilently) {
    SceneObject* zone = Box("zone", {0, 0, 0}, {4, 4, 4});
    zone->GetComponent<Collider>()->isTrigger = true;
    auto* zoneLog = zone->AddComponent<ContactLog>();
    SceneObject* a = Sphere("a", {-1, 0, 0}, 0.5f);
    SceneObject* b = Sphere("b", {1, 0, 0}, 0.5f);
    Body(a, false, false);
    Body(b, false, false);
    auto* aLog = a->AddComponent<ContactLog>();
    Step();
    EXPECT_THAT(zoneLog->Take(), UnorderedElementsAre("TriggerEnter:a", "TriggerEnter:b"));

    // The two ways for a collider to go away: a is switched off, b is destroyed. Three steps leave
    // time for a late exit to show.
    a->GetComponent<Collider>()->SetEnabled(false);
    world().Destroy(b);
    Step(3);
    EXPECT_TRUE(zoneLog->Take().empty());
    // Throws away the first enter, so the last check sees what came after the collider was
    // switched back on.
    aLog->Take();

    // The old pair has ended, so the unchanged overlap counts as a new enter and not as a stay.
    a->GetComponent<Collider>()->SetEnabled(true);
    Step();
    EXPECT_EQ(zoneLog->Take(), Events{"TriggerEnter:a"});
    EXPECT_EQ(aLog->Take(), Events{"TriggerEnter:zone"});
}

// Destroys whatever enters, and optionally itself, from inside the report.
class Destroyer : public Behaviour {
  public:
    static inline int calls = 0;  // outlives a destroyer that destroys itself
    bool destroySelf = false;
    void OnTriggerEnter(Collider* other) override {
        ++calls;
        platform::Destroy(other->gameObject());
        // With two visitors and destroySelf set, this runs twice and asks twice for the
        // destruction of its own object.
        if (destroySelf) platform::Destroy(gameObject());
    }
};

TEST_F(ContactReportTest, DestroyingObjectsInsideACallbackIsSafe) {
    for (bool destroySelf : {false, true}) {
        SCOPED_TRACE(destroySelf ? "also destroys itself" : "destroys the others");
        StartRuntime();
        SceneObject* zone = Box("zone", {0, 0, 0}, {4, 4, 4});
        zone->GetComponent<Collider>()->isTrigger = true;
        Destroyer::calls = 0;
        zone->AddComponent<Destroyer>()->destroySelf = destroySelf;
        // A Ref turns false once its object is gone, which a raw pointer could not show.
        Ref<SceneObject> z = zone;
        Ref<SceneObject> a = Sphere("a", {-1, 0, 0}, 0.5f);
        Ref<SceneObject> b = Sphere("b", {1, 0, 0}, 0.5f);
        Body(a.get(), false, false);
        Body(b.get(), false, false);
        Step();
        // Destroys wait for the end of the phase, so both enters were heard.
        EXPECT_EQ(Destroyer::calls, 2);
        EXPECT_FALSE(a);
        EXPECT_FALSE(b);
        EXPECT_EQ(bool(z), !destroySelf);
        Step(2);
        EXPECT_EQ(Destroyer::calls, 2) << "nothing left to report";
    }
}

TEST_F(ContactReportTest, IgnoreCollisionIsCounted) {
    SceneObject* floor = Box("floor", {0, 0, 0}, {10, 1, 10});
    SceneObject* ball = Sphere("ball", {0, 1.2f, 0}, 0.5f);
    Rigidbody* rb = Body(ball);
    auto* log = ball->AddComponent<ContactLog>();
    Collider* f = floor->GetComponent<Collider>();
    Collider* c = ball->GetComponent<Collider>();

    Physics::IgnoreCollision(f, c);
    Physics::IgnoreCollision(c, f);  // either order names the same pair
    // Two ignores and one restore leave a count of one, so the pair is still ignored; the second
    // restore further down brings it to zero.
    Physics::IgnoreCollision(f, c, false);
    EXPECT_TRUE(Physics::GetIgnoreCollision(c, f)) << "ignored twice, restored once";
    Step(40);
    EXPECT_LT(rb->position().y, -0.5f) << "falls through the floor";
    EXPECT_TRUE(log->Take().empty());

    Physics::IgnoreCollision(f, c, false);
    EXPECT_FALSE(Physics::GetIgnoreCollision(f, c));
    rb->SetPosition({0, 1.2f, 0});
    rb->SetVelocity(Vector3(0));
    Step(40);
    EXPECT_NEAR(rb->position().y, 1.0f, 0.03f) << "lands again";
    EXPECT_EQ(log->Take(), Events{"CollisionEnter:floor"});

    // Ignoring a touching pair ends it silently and lets go of the ball.
    Physics::IgnoreCollision(f, c);
    Step(20);
    EXPECT_LT(rb->position().y, 0.8f);
    EXPECT_TRUE(log->Take().empty());
}

TEST_F(ContactReportTest, MoreTouchingPairsThanBulletsPoolsHoldStillCollide) {
    // The world sizes Bullet's manifold and algorithm pools for a level;
    // beyond them Bullet takes memory from the heap.
    constexpr int kBalls = 600;
    Box("floor", {0, -0.5f, 0}, {400, 1, 20});
    std::vector<Rigidbody*> balls;
    for (int i = 0; i < kBalls; ++i) {
        // Neighbours are 0.5 apart in x and 0.4 thick, so no two balls touch and each makes one
        // pair, with the floor. The start at y = 0.19 is 0.01 deep in the floor, so contact exists
        // from the first step.
        SceneObject* ball = Sphere("ball", {-150 + 0.5f * i, 0.19f, (i % 3) * 0.5f}, 0.2f);
        balls.push_back(Body(ball));
    }
    int entered = 0;
    std::vector<ContactLog*> logs;
    for (Rigidbody* rb : balls) logs.push_back(rb->gameObject()->AddComponent<ContactLog>());
    Step(5);
    for (ContactLog* l : logs)
        for (const std::string& e : l->Take()) entered += e == "CollisionEnter:floor";
    EXPECT_EQ(entered, kBalls);
    // A position near the radius shows that the contacts also hold the balls up, and were not just
    // reported.
    for (Rigidbody* rb : balls) EXPECT_NEAR(rb->position().y, 0.2f, 0.02f);
}

}  // namespace
}  // namespace physics_test
