// Lookups by type are answered from lists the world keeps until its
// structure changes. After every kind of change, also in the middle of a
// frame, they must answer what a fresh walk over the behaviours answers, in
// creation order.

#include <functional>
#include <string>
#include <vector>

#include "platform/core/World.h"
#include "support/TestSupport.h"

using namespace platform;

namespace {

// An interface: found through dynamic_cast like a behaviour type.
struct Marker {
    // The virtual destructor makes Marker polymorphic, which the dynamic_cast back to Probe in
    // FoundThroughInterface requires.
    virtual ~Marker() = default;
};

// One probe is reachable under two types, Probe and Marker, so both lookups must give the same
// answer.
struct Probe : Behaviour, Marker {
    std::string label;
    // What a lookup answered from inside OnDisable, when asked to look.
    std::function<void(Probe&)> onDisable;
    void OnDisable() override {
        // Most tests leave the callback empty, and calling an empty std::function would throw.
        if (onDisable) onDisable(*this);
    }
};

// A second behaviour type, used to check that changes to probes leave lookups for other types
// right.
struct Other : Behaviour {};

// Keeps its own record of the probes made, next to the world's lists, so that the two answers can
// be compared after each change.
class FindByTypeTest : public testing_support::RuntimeTest {
public:  // open to the table of changes and to the helper behaviours
    // The table tests call this again for each case, on top of the call the test framework makes,
    // so it must drop the old record and build a whole new world.
    void SetUp() override {
        made.clear();
        StartRuntime();
        // a (a1) ─ b (b1, other)      c, inactive (c1) ─ g (g1)      d (d1)
        a = world().Spawn("a");
        Make(a, "a1");
        b = world().Spawn("b", &a->transform());
        Make(b, "b1");
        other = b->AddComponent<Other>();
        // c is built dormant and switched off before Wake, so c and its child g enter the world
        // inactive and never pass through an active state.
        c = world().CreateObject("c");
        c->SetActive(false);
        Make(c, "c1");
        g = world().CreateObject("g", &c->transform());
        Make(g, "g1");
        // Waking c covers g as well, since g was created under it.
        world().Wake(c);
        d = world().Spawn("d");
        Make(d, "d1");
    }

    World& world() { return runtime().world(); }
    void Frames(int n) { runtime().RunFrames(n); }

    // Every probe has to be made through here: one added directly with AddComponent would be found
    // by the world but be absent from Expected.
    Probe* Make(SceneObject* o, const std::string& label) {
        auto* p = o->AddComponent<Probe>();
        p->label = label;
        made.emplace_back(p);
        return p;
    }

    // The answer of a walk over every probe made, in creation order.
    std::vector<std::string> Expected(bool includeInactive) const {
        // Destroyed probes drop out because their Ref tests false. The enabled flag is not asked,
        // since lookups return disabled behaviours too.
        std::vector<std::string> out;
        for (const Ref<Probe>& p : made)
            if (p && (includeInactive || p->gameObject()->activeInHierarchy())) out.push_back(p->label);
        return out;
    }
    static std::vector<std::string> Labels(const std::vector<Probe*>& found) {
        std::vector<std::string> out;
        for (const Probe* p : found) out.push_back(p->label);
        return out;
    }
    std::vector<std::string> Found(bool includeInactive) {
        return Labels(world().FindObjectsOfType<Probe>(includeInactive));
    }
    std::vector<std::string> FoundThroughInterface(bool includeInactive) {
        // Looks up by Marker and casts each result back for its label. This relies on Probe being
        // the one type here that implements Marker, as the cast would give null for another.
        std::vector<std::string> out;
        for (Marker* m : world().FindObjectsOfType<Marker>(includeInactive))
            out.push_back(dynamic_cast<Probe*>(m)->label);
        return out;
    }
    std::string First(bool includeInactive) {
        const Probe* p = world().FindObjectOfType<Probe>(includeInactive);
        // An empty label stands for nothing found, which is what the callers compare with when no
        // probe is expected.
        return p ? p->label : "";
    }

    // After SetUp the indexes are 0 a1, 1 b1, 2 c1, 3 g1 and 4 d1. The tables of changes rely on
    // this order.
    std::vector<Ref<Probe>> made;
    // Sits on b, so it goes when b or its parent a is destroyed. The Ref then tests false and the
    // expected count becomes 0.
    Ref<Other> other;
    // Plain pointers that do not notice destruction: after a case destroys one of these objects,
    // use it again only once SetUp has run.
    SceneObject *a = nullptr, *b = nullptr, *c = nullptr, *g = nullptr, *d = nullptr;
};

// A named step applied to a freshly built fixture, shared by the tables of several tests.
struct Change {
    const char* what;
    std::function<void(FindByTypeTest&)> apply;
};

TEST_F(FindByTypeTest, AnswersAfterEveryKindOfChangeAsAFreshWalkWould) {
    const std::vector<Change> changes = {
        {"a behaviour added to a live object", [](FindByTypeTest& t) { t.Make(t.d, "d2"); }},
        {"an object spawned", [](FindByTypeTest& t) { t.Make(t.world().Spawn("e"), "e1"); }},
        {"a dormant object built", [](FindByTypeTest& t) { t.Make(t.world().CreateObject("f"), "f1"); }},
        {"a dormant child built under a live object",
         [](FindByTypeTest& t) { t.Make(t.world().CreateObject("f", &t.d->transform()), "f1"); }},
        {"a behaviour destroyed",
         [](FindByTypeTest& t) {
             // Destroy only queues the removal, so the flush is needed before the lookups are
             // compared.
             t.world().Destroy(t.made[1].get());  // b1
             t.world().FlushDestroys();
         }},
        {"a behaviour destroyed at once", [](FindByTypeTest& t) { t.world().DestroyImmediate(t.made[0].get()); }},
        {"an object destroyed with its children",
         [](FindByTypeTest& t) {
             // Takes a1, b1 and the Other on b. What remains is c1, g1 and d1, of which only d1 is
             // active.
             t.world().Destroy(t.a);
             t.world().FlushDestroys();
         }},
        {"an inactive object destroyed",
         [](FindByTypeTest& t) {
             // Only the lookup that includes inactive objects changes here: it loses c1 and g1,
             // while the active one stays a1, b1, d1.
             t.world().Destroy(t.c);
             t.world().FlushDestroys();
         }},
        {"a parent deactivated", [](FindByTypeTest& t) { t.a->SetActive(false); }},
        {"a child deactivated", [](FindByTypeTest& t) { t.b->SetActive(false); }},
        {"a parent activated", [](FindByTypeTest& t) { t.c->SetActive(true); }},
        {"a child taken under an inactive parent",
         [](FindByTypeTest& t) { t.b->transform().SetParent(&t.c->transform()); }},
        {"a child taken out of an inactive parent", [](FindByTypeTest& t) { t.g->transform().SetParent(nullptr); }},
        {"a behaviour disabled (still found)", [](FindByTypeTest& t) { t.made[4]->SetEnabled(false); }},
        {"a dormant tree woken",
         [](FindByTypeTest& t) {
             SceneObject* f = t.world().CreateObject("f");
             t.Make(f, "f1");
             // Making f1 has already outdated the lists taken before the change. Taking them again
             // while f is dormant means that Wake itself must renew them.
             t.Found(false);
             t.Found(true);
             t.world().Wake(f);
         }},
    };
    for (const Change& change : changes) {
        SCOPED_TRACE(change.what);
        SetUp();
        // The lists are taken once before the change, so a stale one shows.
        ASSERT_EQ(Found(false), Expected(false));
        // At this point the active answer is a1, b1, d1 and the full one is a1, b1, c1, g1, d1.
        ASSERT_EQ(Found(true), Expected(true));
        FoundThroughInterface(false);
        FoundThroughInterface(true);
        First(false);
        First(true);

        change.apply(*this);

        for (bool includeInactive : {false, true}) {
            SCOPED_TRACE(includeInactive ? "inactive included" : "active only");
            const auto expected = Expected(includeInactive);
            EXPECT_EQ(Found(includeInactive), expected);
            EXPECT_EQ(FoundThroughInterface(includeInactive), expected);
            // The single lookup must return the first of the list in creation order, not just some
            // match.
            EXPECT_EQ(First(includeInactive), expected.empty() ? "" : expected.front());
        }
        // Other types keep lists of their own.
        EXPECT_EQ(world().FindObjectsOfType<Other>(true).size(), other ? 1u : 0u);
    }
}

TEST_F(FindByTypeTest, ABehaviourSeesTheChangesItMakesInTheSameUpdate) {
    // Looks before the first change and after each one, all within one Update, so a list renewed
    // only between frames would give a wrong answer.
    struct Changer : Behaviour {
        FindByTypeTest* test = nullptr;
        std::vector<std::vector<std::string>> seen;
        void Update() override {
            seen.push_back(test->Found(false));
            test->Make(test->world().Spawn("late"), "late1");
            seen.push_back(test->Found(false));
            test->a->SetActive(false);
            seen.push_back(test->Found(false));
            test->c->SetActive(true);
            seen.push_back(test->Found(false));
        }
    };
    auto* changer = world().Spawn("changer")->AddComponent<Changer>();
    // Must be set before the frame runs, because Update uses it unchecked.
    changer->test = this;
    runtime().Frame();
    changer->SetEnabled(false);
    // Switching off a removes a1 and also b1 beneath it. When c is switched on, c1 and g1 come
    // before d1, since the order is that of creation and not of activation.
    const std::vector<std::vector<std::string>> expected = {
        {"a1", "b1", "d1"},
        {"a1", "b1", "d1", "late1"},
        {"d1", "late1"},
        {"c1", "g1", "d1", "late1"},
    };
    EXPECT_EQ(changer->seen, expected);
    EXPECT_EQ(Found(false), Expected(false));
}

TEST_F(FindByTypeTest, ATreeGoingInactiveIsSeenObjectByObject) {
    // Each OnDisable runs when its own object has gone inactive and before
    // its children have, whether the tree is switched off or destroyed.
    const std::vector<Change> endings = {
        {"switched off", [](FindByTypeTest& t) { t.a->SetActive(false); }},
        {"destroyed",
         [](FindByTypeTest& t) {
             t.world().Destroy(t.a);
             t.world().FlushDestroys();
         }},
    };
    for (const Change& ending : endings) {
        SCOPED_TRACE(ending.what);
        SetUp();
        std::vector<std::string> seen;
        // The callback goes on all five probes, the inactive ones included, so an OnDisable that
        // should not run would add an entry of its own.
        for (const Ref<Probe>& p : made)
            p->onDisable = [&](Probe& self) {
                seen.push_back(self.label + ":");
                for (const std::string& label : Found(false)) seen.back() += " " + label;
            };
        // Takes the active list while a1 and b1 are still in it, so an outdated list would show in
        // the first callback.
        Found(false);
        ending.apply(*this);
        // When a1 is told, a is already inactive but b is not, so b1 and d1 are found. When b1 is
        // told, only d1 is left. c1 and g1 were inactive from the start and add nothing.
        EXPECT_EQ(seen, (std::vector<std::string>{"a1: b1 d1", "b1: d1"}));
        EXPECT_EQ(Found(false), (std::vector<std::string>{"d1"}));
        for (const Ref<Probe>& p : made)
            if (p) p->onDisable = nullptr;  // `seen` ends here
    }
}

// A component that is not a behaviour.
struct Plain : Component {};

// The version is only compared for being different or equal, so a change may move it by any
// amount.
TEST_F(FindByTypeTest, TheStructureVersionMovesWithTheStructureOnly) {
    const std::vector<Change> moving = {
        {"a behaviour added", [](FindByTypeTest& t) { t.d->AddComponent<Other>(); }},
        {"a plain component added", [](FindByTypeTest& t) { t.d->AddComponent<Plain>(); }},
        {"a component destroyed", [](FindByTypeTest& t) { t.world().DestroyImmediate(t.made[4].get()); }},
        {"an object destroyed", [](FindByTypeTest& t) { t.world().DestroyImmediate(t.d); }},
        {"a dormant object destroyed", [](FindByTypeTest& t) {
             SceneObject* f = t.world().CreateObject("f");
             // Read again after CreateObject, because building f may move the version by itself
             // and the outer check could then pass without the destroy counting.
             const uint64_t before = t.world().structureVersion();
             t.world().DestroyImmediate(f);
             EXPECT_NE(t.world().structureVersion(), before);
         }},
        {"an object switched off", [](FindByTypeTest& t) { t.d->SetActive(false); }},
        {"an inactive object's child switched off", [](FindByTypeTest& t) { t.g->SetActive(false); }},
        {"a dormant object switched off", [](FindByTypeTest& t) {
             SceneObject* f = t.world().CreateObject("f", &t.d->transform());
             const uint64_t before = t.world().structureVersion();
             f->SetActive(false);
             EXPECT_NE(t.world().structureVersion(), before);
         }},
        {"a dormant tree woken", [](FindByTypeTest& t) {
             SceneObject* f = t.world().CreateObject("f");
             // As above, the inner reading singles out Wake from the creation of f.
             const uint64_t before = t.world().structureVersion();
             t.world().Wake(f);
             EXPECT_NE(t.world().structureVersion(), before);
         }},
        {"an object reparented, staying active", [](FindByTypeTest& t) { t.d->transform().SetParent(&t.a->transform()); }},
        {"an object reordered among its siblings", [](FindByTypeTest& t) { t.d->transform().SetSiblingIndex(0); }},
    };
    for (const Change& change : moving) {
        SCOPED_TRACE(change.what);
        SetUp();
        const uint64_t before = world().structureVersion();
        change.apply(*this);
        EXPECT_NE(world().structureVersion(), before);
    }

    // The other half of the rule: these steps must leave the version exactly as it was, or the
    // lists would be rebuilt for nothing.
    const std::vector<Change> keeping = {
        {"frames that change nothing", [](FindByTypeTest& t) { t.Frames(3); }},
        {"a behaviour disabled and enabled (lookups answer disabled ones too)",
         [](FindByTypeTest& t) {
             t.made[0]->SetEnabled(false);
             t.made[0]->SetEnabled(true);
         }},
        {"an object moved", [](FindByTypeTest& t) { t.d->transform().SetPosition({1, 2, 3}); }},
        {"an object switched to the state it has", [](FindByTypeTest& t) { t.d->SetActive(true); }},
    };
    for (const Change& change : keeping) {
        SCOPED_TRACE(change.what);
        SetUp();
        // One frame runs before the version is read, so that anything the first frame after SetUp
        // settles is not counted against the change.
        runtime().Frame();
        const uint64_t before = world().structureVersion();
        change.apply(*this);
        EXPECT_EQ(world().structureVersion(), before);
    }
}

}  // namespace
