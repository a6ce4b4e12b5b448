// Idle pairs (static or kinematic against static or kinematic, no trigger
// that reports) are not searched again after their first contact search.
// Nothing anyone sees may change: the same scene with and without the skip
// must run bitwise the same and report the same contacts, also when bodies
// change kind, move or go away in the middle.

#include <cstring>
#include <functional>

#include "platform/physics/PhysicsFixture.h"

namespace physics_test {
namespace {

using IdlePairsTest = PhysicsTest;

struct Trace {
    std::vector<uint8_t> poses;        // every rigid body's position and velocity, every step
    std::vector<std::string> events;  // every contact callback, with its step and listener
    int skipped = 0;                  // idle pair searches skipped over the run
};

struct Twist {
    const char* what;
    int step;
    std::function<void(World&)> apply;
};

SceneObject* Find(World& w, const std::string& name) {
    for (Rigidbody* rb : w.FindObjectsOfType<Rigidbody>(true))
        if (rb->gameObject()->name == name) return rb->gameObject();
    for (Collider* c : w.FindObjectsOfType<Collider>(true))
        if (c->gameObject()->name == name) return c->gameObject();
    return nullptr;
}

TEST_F(IdlePairsTest, SkippingIdlePairsChangesNothingThatIsSeen) {
    const std::vector<Twist> twists = {
        {"nothing happens", 0, [](World&) {}},
        {"a stuck ball lets go", 40, [](World& w) { Find(w, "stuck")->GetComponent<Rigidbody>()->SetIsKinematic(false); }},
        {"a falling ball is stuck", 25, [](World& w) { Find(w, "faller")->GetComponent<Rigidbody>()->SetIsKinematic(true); }},
        {"the wall moves", 30, [](World& w) { Find(w, "wall")->transform().SetPosition({2.5f, 1, 0}); }},
        {"the wall goes", 30, [](World& w) { w.Destroy(Find(w, "wall")); }},
        {"the finish becomes solid", 30, [](World& w) { Find(w, "finish")->GetComponent<Collider>()->isTrigger = false; }},
        {"the stuck ball gets a trigger", 30,
         [](World& w) {
             SceneObject* s = w.Spawn("sensor", &Find(w, "stuck")->transform());
             s->AddComponent<SphereCollider>()->radius = 0.6f;
             s->GetComponent<Collider>()->isTrigger = true;
             s->AddComponent<ContactLog>();
         }},
    };
    for (const Twist& twist : twists) {
        SCOPED_TRACE(twist.what);
        auto play = [&](bool skip) {
            StartRuntime();
            physics().skipIdlePairs = skip;
            Box("floor", {0, -1, 0}, {12, 1, 6});
            Box("wall", {3, 1, 0}, {1, 4, 4});
            SceneObject* finish = Box("finish", {3, 0, 0}, {2, 2, 2});  // inside the wall and the floor
            finish->GetComponent<Collider>()->isTrigger = true;
            Body(Sphere("stuck", {-2, -0.3f, 0}, 0.2f), true);            // resting on the floor
            Body(Sphere("stuck2", {2.4f, 0.5f, 0}, 0.2f), true);          // against the wall
            Body(Box("slider", {-4, -0.4f, 0}, {0.3f, 0.3f, 0.3f}), true);  // pushed through the floor
            SceneObject* sensor = Box("sensor", {0, -0.5f, 0}, {1, 1, 1});  // a kinematic trigger on the floor
            sensor->GetComponent<Collider>()->isTrigger = true;
            Body(sensor, true);
            Body(Sphere("faller", {-1.8f, 1, 0}, 0.25f));                 // drops onto the stuck ball
            Rigidbody* runner = Body(Sphere("runner", {0.5f, -0.2f, 0}, 0.2f));  // rolls into the finish and the wall
            runner->SetVelocity({3, 0, 0});
            for (Collider* c : world().FindObjectsOfType<Collider>()) c->gameObject()->AddComponent<ContactLog>();
            Trace run;
            for (int step = 0; step < 90; ++step) {
                if (step == twist.step) twist.apply(world());
                Step();
                run.skipped += physics().idlePairsSkipped();
                for (Rigidbody* rb : world().FindObjectsOfType<Rigidbody>()) {
                    const Vector3 p = rb->position(), v = rb->velocity();
                    const auto* bytes = reinterpret_cast<const uint8_t*>(&p);
                    run.poses.insert(run.poses.end(), bytes, bytes + sizeof p);
                    bytes = reinterpret_cast<const uint8_t*>(&v);
                    run.poses.insert(run.poses.end(), bytes, bytes + sizeof v);
                }
                for (ContactLog* log : world().FindObjectsOfType<ContactLog>())
                    for (const std::string& e : log->Take())
                        run.events.push_back(std::to_string(step) + " " + log->gameObject()->name + " " + e);
            }
            return run;
        };
        const Trace searched = play(false);
        const Trace skipped = play(true);
        EXPECT_EQ(searched.skipped, 0);
        EXPECT_GT(skipped.skipped, 0);  // the scene has idle pairs: the stuck balls on the floor
        ASSERT_EQ(skipped.poses.size(), searched.poses.size());
        EXPECT_EQ(std::memcmp(skipped.poses.data(), searched.poses.data(), searched.poses.size()), 0);
        EXPECT_EQ(skipped.events, searched.events);
        EXPECT_FALSE(searched.events.empty());
    }
}

}  // namespace
}  // namespace physics_test
