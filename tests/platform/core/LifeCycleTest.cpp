// The life cycle that every behaviour relies on: wake order on loads, Start
// before the first Update, deferred destroys and references to the dead.

#include <algorithm>

#include "platform/core/Time.h"
#include "support/Recorder.h"
#include "support/TestSupport.h"

using namespace platform;
using testing_support::Recorder;

namespace {

// Drives a runtime frame by frame and compares the exact sequence of calls that Recorder
// components write to a shared journal as "label.Call". A test builds objects, runs the frames
// needed to settle them, clears the journal, and then performs the step it is about, so the
// comparison covers that step alone. Whole lists are compared, so an extra, missing or reordered
// call fails. Destroys are observed through Ref handles as well, which turn false once their
// target is gone.
class LifeCycleTest : public testing_support::RuntimeTest {
protected:
    std::vector<std::string>& journal = Recorder::journal;

    static size_t IndexOf(const std::vector<std::string>& j, const std::string& entry) {
        return std::find(j.begin(), j.end(), entry) - j.begin();
    }
};

TEST_F(LifeCycleTest, SceneLoadWakesEverythingBeforeAnyStart) {
    // `off` and `c` are idle in different ways: `off` sits on an inactive object and gets no call
    // at all, while `c` is a disabled component on an active object and gets Awake, but no
    // OnEnable, Start or Update.
    content.Write("scenes/Main.json", R"({"objects": [
        {"id": "a", "components": [{"type": "test.Recorder", "label": "a1"}, {"type": "test.Recorder", "label": "a2"}]},
        {"id": "b", "parent": "a", "components": [{"type": "test.Recorder", "label": "b"}]},
        {"id": "off", "active": false, "components": [{"type": "test.Recorder", "label": "off"}]},
        {"id": "c", "components": [{"type": "test.Recorder", "label": "c", "enabled": false}]}
    ]})");
    StartRuntime("Main");
    // Wake: component by component, object by object, parents first.
    EXPECT_EQ(journal, (std::vector<std::string>{"a1.Awake", "a1.OnEnable", "a2.Awake", "a2.OnEnable",
                                                 "b.Awake", "b.OnEnable", "c.Awake"}));
    journal.clear();
    runtime().Frame();
    // Start is a pass of its own: b starts before a1 gets its first Update.
    EXPECT_EQ(journal, (std::vector<std::string>{"a1.Start", "a2.Start", "b.Start", "a1.Update",
                                                 "a2.Update", "b.Update"}));
}

TEST_F(LifeCycleTest, ActivatingLaterWakesOnceAndStartsBeforeItsFirstUpdate) {
    StartRuntime();
    World& w = runtime().world();
    SceneObject* o = w.CreateObject("late");
    o->SetActive(false);
    auto* r = o->AddComponent<Recorder>();
    r->label = "late";
    // Waking an inactive object does not wake its components; the frame that follows leaves the
    // journal empty.
    w.Wake(o);
    runtime().Frame();
    EXPECT_TRUE(journal.empty());

    // On, off and on again with no frame between: Awake comes once, OnEnable twice, and Start
    // waits for the frame, so it also comes once.
    o->SetActive(true);
    o->SetActive(false);
    o->SetActive(true);
    runtime().Frame();
    EXPECT_EQ(journal, (std::vector<std::string>{"late.Awake", "late.OnEnable", "late.OnDisable",
                                                 "late.OnEnable", "late.Start", "late.Update"}));
}

TEST_F(LifeCycleTest, DisabledBehaviourGetsNoUpdateAndStartsWhenEnabled) {
    StartRuntime();
    SceneObject* o = runtime().world().Spawn("o");
    auto* r = o->AddComponent<Recorder>();
    r->label = "r";
    // Disabled before any frame has run, so its Start is still owed and shows up after
    // SetEnabled(true).
    r->SetEnabled(false);
    runtime().Frame();
    journal.clear();
    runtime().Frame();
    EXPECT_TRUE(journal.empty());
    r->SetEnabled(true);
    runtime().Frame();
    EXPECT_EQ(journal, (std::vector<std::string>{"r.OnEnable", "r.Start", "r.Update"}));
}

TEST_F(LifeCycleTest, DestroyIsDeferredAndTakesChildrenWithIt) {
    StartRuntime();
    World& w = runtime().world();
    SceneObject* parent = w.Spawn("parent");
    SceneObject* child = w.Spawn("child", &parent->transform());
    auto* pr = parent->AddComponent<Recorder>();
    pr->label = "p";
    auto* cr = child->AddComponent<Recorder>();
    cr->label = "c";
    cr->recordUpdates = pr->recordUpdates = false;
    // The child's references are taken as well, since only the parent is destroyed and they must
    // die with it.
    Ref<SceneObject> parentRef(parent), childRef(child);
    Ref<Recorder> childRecorder(cr);
    runtime().Frame();
    journal.clear();

    w.Destroy(parent);
    // Still there until the end of the phase.
    EXPECT_TRUE(parentRef);
    // An object waiting to be destroyed is still found by lookups.
    EXPECT_EQ(w.FindObjectOfType<Recorder>(), pr);
    // Ends the phase by hand, so the state before and after can be checked without running a
    // frame.
    w.FlushDestroys();
    EXPECT_FALSE(parentRef);
    EXPECT_FALSE(childRef);
    EXPECT_FALSE(childRecorder);
    EXPECT_EQ(childRecorder.get(), nullptr);
    // A dead reference still differs from one never set: get() gives null, but wasSet() stays
    // true.
    EXPECT_TRUE(childRecorder.wasSet());
    // The whole hierarchy is disabled before the first OnDestroy, parent before child in both
    // rounds.
    EXPECT_EQ(journal, (std::vector<std::string>{"p.OnDisable", "c.OnDisable", "p.OnDestroy", "c.OnDestroy"}));
    EXPECT_EQ(w.FindObjectOfType<Recorder>(), nullptr);
}

TEST_F(LifeCycleTest, DestroyInsideUpdateWaitsForThePhaseEnd) {
    struct Killer : Behaviour {
        Ref<SceneObject> victim;
        bool sawVictimAlive = false;
        void Update() override {
            // Once the victim is gone the reference is false, so later Updates do nothing.
            if (!victim) return;
            World::Get().Destroy(victim.get());
            // Read straight after Destroy, within the same Update; a destroy that acted at once
            // would make this false.
            sawVictimAlive = static_cast<bool>(victim);
        }
    };
    StartRuntime();
    SceneObject* victim = runtime().world().Spawn("victim");
    auto* killer = runtime().world().Spawn("killer")->AddComponent<Killer>();
    killer->victim = victim;
    runtime().Frame();
    EXPECT_TRUE(killer->sawVictimAlive);
    EXPECT_FALSE(killer->victim);
}

TEST_F(LifeCycleTest, DestroyingAComponentLeavesTheObject) {
    StartRuntime();
    SceneObject* o = runtime().world().Spawn("o");
    auto* r = o->AddComponent<Recorder>();
    r->label = "r";
    // The frame after Destroy could otherwise add an Update entry, and the journal is compared as
    // a whole.
    r->recordUpdates = false;
    runtime().Frame();
    journal.clear();
    runtime().world().Destroy(r);
    // No explicit flush here: an ordinary frame has to carry out the pending destroy.
    runtime().Frame();
    EXPECT_EQ(journal, (std::vector<std::string>{"r.OnDisable", "r.OnDestroy"}));
    EXPECT_EQ(o->GetComponent<Recorder>(), nullptr);
    EXPECT_TRUE(o->IsAlive());
}

TEST_F(LifeCycleTest, ComponentLookupsFollowTheHierarchy) {
    StartRuntime();
    World& w = runtime().world();
    SceneObject* root = w.Spawn("root");
    SceneObject* a = w.Spawn("a", &root->transform());
    SceneObject* b = w.Spawn("b", &root->transform());
    SceneObject* a1 = w.Spawn("a1", &a->transform());
    for (SceneObject* o : {root, a, b, a1}) o->AddComponent<Recorder>()->label = o->name;
    // Makes b the one object that the default child lookup skips and the lookup with true
    // includes.
    b->SetActive(false);

    // The upward search begins at the object itself, so a1 finds its own recorder; x, which has
    // none, gets its parent's.
    EXPECT_EQ(a1->GetComponentInParent<Recorder>()->label, "a1");
    EXPECT_EQ(w.Spawn("x", &a1->transform())->GetComponentInParent<Recorder>()->label, "a1");
    std::vector<std::string> order;
    for (auto* r : root->GetComponentsInChildren<Recorder>()) order.push_back(r->label);
    EXPECT_EQ(order, (std::vector<std::string>{"root", "a", "a1"}));
    order.clear();
    for (auto* r : root->GetComponentsInChildren<Recorder>(true)) order.push_back(r->label);
    // Depth first: a1, a grandchild, comes before b, the root's second child.
    EXPECT_EQ(order, (std::vector<std::string>{"root", "a", "a1", "b"}));
}

}  // namespace
