// The cannon: a core lying in its cup starts the shot animation, whose
// "Shot" event launches the core straight up, armed; then the cannon is
// empty and takes the next core. A core that is gone, carried or out of the
// cup by the time of the shot is not launched.

#include "draggables/Core.h"
#include "obstacles/Cannon.h"
#include "obstacles/DeviceTestSupport.h"
#include "platform/anim/Animator.h"
#include "platform/physics/Rigidbody.h"
#include "player/BallMover.h"

using namespace platform;
using Obstacles::Cannon;

namespace {

// A cup (a kinematic body with a trigger) whose shot clip raises "Shot" at
// 0.2 s; every "shot" trigger restarts the clip, so the last core in goes.
std::string CannonOf(float force) {
    return R"({"objects": [{"id": "cannon", "components": [
    {"type": "Rigidbody", "isKinematic": true, "useGravity": false},
    {"type": "BoxCollider", "size": [1, 1, 1], "isTrigger": true},
    {"type": "Animator",
     "clips": [{"name": "Fire", "tracks": [{"property": "localScale",
                "keys": [{"time": 0, "value": [1, 1, 1]}, {"time": 0.3, "value": [1, 1, 1]}]}],
                "events": [{"time": 0.2, "functionName": "Shot"}]}],
     "parameters": [{"name": "shot", "type": "trigger"}],
     "states": [{"name": "Idle"}, {"name": "FireA", "clip": "Fire"}, {"name": "FireB", "clip": "Fire"}],
     "transitions": [{"from": "Idle", "to": "FireA", "parameter": "shot"},
                     {"from": "FireA", "to": "FireB", "parameter": "shot"},
                     {"from": "FireB", "to": "FireA", "parameter": "shot"}]},
    {"type": "Obstacles.Cannon", "_shotForce": )" +
           std::to_string(force) +
           R"(, "_animator": {"ref": "cannon", "component": "Animator"}}]}]})";
}

// A free core, weightless so that only the shot moves it.
std::string CoreOf(float mass) {
    return R"({"objects": [{"id": "core", "components": [
    {"type": "Rigidbody", "mass": )" +
           std::to_string(mass) + R"(, "useGravity": false},
    {"type": "SphereCollider", "radius": 0.1},
    {"type": "Core", "_explosionRadius": 0.5, "_bodyMask": ["Body"], "_handsMask": ["Balls"],
     "_rigidBody": {"ref": "core", "component": "Rigidbody"},
     "_collider": {"ref": "core", "component": "SphereCollider"}}]}]})";
}

class CannonTest : public testing_support::DeviceTest {
public:
    // A ball in Picked that takes `core` up.
    BallMover* PickUp(Core& core) {
        BallMover* ball = Make<BallMover>("templates/Ball.json",
                                          core.transform().position() + Vector3(0, 0.2f, 0));
        ball->needState = BallState::Picked;
        ball->selected = true;
        ball->SwitchState();
        core.Triggered(ball->Collider());
        return ball;
    }

protected:
    void SetUp() override {
        content.Write("templates/Ball.json", testing_support::kBareBallTemplate);
        StartRuntime();
    }
    Core* CoreAt(const Vector3& at, float mass = 1) { return PlaceFor<Core>(CoreOf(mass), at); }
    static float Rising(Core* core) { return core->GetComponent<Rigidbody>()->velocity().y; }
};

TEST_F(CannonTest, TheShotLaunchesTheCoreStraightUpAtForceOverMassArmed) {
    struct Case {
        float force, mass;
    };
    const Case cases[] = {{5, 1}, {12, 2}, {3, 0.5f}};
    float x = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "force " << c.force << ", mass " << c.mass);
        auto* cannon = PlaceFor<Cannon>(CannonOf(c.force), {x += 10, 0, 0});
        Core* core = CoreAt({x, 0, 0}, c.mass);
        Steps(2);
        EXPECT_EQ(cannon->core(), core) << "taken in";
        EXPECT_FALSE(core->destructable());
        // The clip runs 0.2 s to its event: nothing before it.
        Steps(8);
        EXPECT_EQ(Rising(core), 0);
        Steps(3);
        EXPECT_NEAR(Rising(core), c.force / c.mass, 1e-3f);
        const Vector3 v = core->GetComponent<Rigidbody>()->velocity();
        EXPECT_NEAR(v.x, 0, 1e-5f);
        EXPECT_NEAR(v.z, 0, 1e-5f);
        EXPECT_TRUE(core->destructable()) << "armed";
        EXPECT_EQ(cannon->core(), nullptr) << "empty after the shot";
    }
}

TEST_F(CannonTest, AfterAShotTheNextCoreIsLaunchedToo) {
    auto* cannon = PlaceFor<Cannon>(CannonOf(5));
    Core* first = CoreAt({0, 0, 0});
    Steps(15);
    EXPECT_NEAR(Rising(first), 5, 1e-3f);
    // The first one has flown off; a second is set in the cup.
    first->GetComponent<Rigidbody>()->SetPosition({0, 50, 0});
    Core* second = CoreAt({0, 0, 0});
    Steps(2);
    EXPECT_EQ(cannon->core(), second);
    Steps(12);
    EXPECT_NEAR(Rising(second), 5, 1e-3f);
    EXPECT_TRUE(second->destructable());
}

TEST_F(CannonTest, OfTwoCoresInBeforeTheShotOnlyTheLastGoes) {
    auto* cannon = PlaceFor<Cannon>(CannonOf(5));
    Core* first = CoreAt({-0.2f, 0, 0});
    Steps(5);
    Core* second = CoreAt({0.2f, 0, 0});
    Steps(2);
    EXPECT_EQ(cannon->core(), second);
    Steps(15);
    EXPECT_NEAR(Rising(second), 5, 1e-3f);
    EXPECT_EQ(Rising(first), 0);
    EXPECT_FALSE(first->destructable());
}

TEST_F(CannonTest, ACoreNoLongerThereAtTheShotIsNotLaunched) {
    struct Case {
        const char* name;
        void (*away)(CannonTest&, Core&);
    };
    const Case cases[] = {
        // Gone from the level before the event.
        {"destroyed", [](CannonTest&, Core& c) { c.SelfDestroy(); }},
        // Out of the cup: nothing to launch from there.
        {"out of the cup",
         [](CannonTest&, Core& c) {
             c.GetComponent<Rigidbody>()->SetPosition(c.transform().position() + Vector3(0, 5, 0));
         }},
        // Picked up by a ball and carried on.
        {"carried",
         [](CannonTest& t, Core& c) {
             t.PickUp(c);
             ASSERT_TRUE(c.isDragging());
         }},
    };
    float x = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto* cannon = PlaceFor<Cannon>(CannonOf(5), {x += 10, 0, 0});
        Core* core = CoreAt({x, 0, 0});
        Ref<Core> ref(core);
        Steps(2);
        ASSERT_EQ(cannon->core(), core);
        c.away(*this, *core);
        Steps(12);
        if (ref) {
            EXPECT_FALSE(core->destructable()) << "not armed";
            EXPECT_LT(std::fabs(Rising(core)), 1) << "not launched";
        }
        EXPECT_EQ(cannon->core(), nullptr);
    }
    SCOPED_TRACE("a shot with no core at all");
    auto* cannon = PlaceFor<Cannon>(CannonOf(5), {x += 10, 0, 0});
    Steps(1);
    cannon->Shot();
    EXPECT_EQ(cannon->core(), nullptr);
}

TEST_F(CannonTest, ACoreCarriedInAndLetGoInTheCupIsLaunched) {
    auto* cannon = PlaceFor<Cannon>(CannonOf(5));
    Core* core = CoreAt({5, 0, 0});
    Steps(1);
    BallMover* ball = PickUp(*core);
    ASSERT_TRUE(core->isDragging());
    // Carried into the cup: no shot while it is held.
    ball->GetComponent<Rigidbody>()->SetPosition({0, 0.2f, 0});
    ball->needPosition = {0, 0.2f, 0};
    Steps(20);
    ASSERT_LT(glm::distance(core->transform().position(), Vector3(0)), 0.5f);
    EXPECT_EQ(cannon->core(), nullptr);
    EXPECT_FALSE(core->destructable());
    // Let go where it is: the cup takes it and shoots.
    core->Detach();
    core->GetComponent<Rigidbody>()->SetUseGravity(false);
    core->GetComponent<Rigidbody>()->SetVelocity({0, 0, 0});
    ball->GetComponent<Rigidbody>()->SetPosition({0, 20, 0});
    Steps(2);
    EXPECT_EQ(cannon->core(), core);
    Steps(12);
    EXPECT_GT(Rising(core), 4);
    EXPECT_TRUE(core->destructable());
}

TEST_F(CannonTest, ValidateAsksForAnAnimatorOnTheCannonThatShoots) {
    const std::string noEvent = [] {
        std::string s = CannonOf(5);
        s.replace(s.find("\"Shot\""), 6, "\"Bang\"");
        return s;
    }();
    struct Case {
        const char* name;
        std::string json;
        std::vector<std::string> fields;
    };
    const Case cases[] = {
        {"complete", CannonOf(5), {}},
        {"no event calls the shot", noEvent, {"_animator"}},
        {"no force", CannonOf(0), {"_shotForce"}},
        {"no animator, no trigger",
         R"({"objects": [{"id": "o", "components": [{"type": "Obstacles.Cannon"}]}]})",
         {"", "_animator"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ValidationReport report;
        PlaceFor<Cannon>(c.json)->Validate(report);
        std::vector<std::string> fields;
        for (const auto& p : report.problems())
            fields.push_back(p.field);
        EXPECT_EQ(fields, c.fields);
    }
}

}  // namespace
