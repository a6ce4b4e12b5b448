// The device contracts: the type rule, calling target lists, and objects
// hanging on destructible things.

#include "obstacles/ActivationTargets.h"
#include "obstacles/Attachable.h"
#include "support/TestSupport.h"

using namespace platform;

namespace {

// Two types match when they are equal or when either side is Anything, so the rule reads the same
// both ways: Draggable against Obstacle fails in either order, and Anything passes in either role.
// The casts to int let a failure message name the pair.
TEST(TypeRuleTest, DestroyerMayDestroyTarget) {
    using D = DestructType;
    struct Case {
        D destroyer, target;
        bool destroys;
    } cases[] = {
        {D::Draggable, D::Obstacle, false}, {D::Obstacle, D::Draggable, false},
        {D::Draggable, D::Draggable, true}, {D::Obstacle, D::Obstacle, true},
        {D::Draggable, D::Anything, true},  {D::Obstacle, D::Anything, true},
        {D::Anything, D::Obstacle, true},   {D::Anything, D::Draggable, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Obstacles::CanDestroy(c.destroyer, c.target), c.destroys)
            << static_cast<int>(c.destroyer) << " -> " << static_cast<int>(c.target);
}

struct Switch : Behaviour, IActivatable {
    int on = 0, off = 0;
    void Activate() override { ++on; }
    void Deactivate() override { ++off; }
};

// OnDestructed hands the event out by value and SetOnDestructed replaces the stored one whole. A
// subscriber must therefore start from what OnDestructed returns, or it drops those who subscribed
// before it.
struct Crate : Behaviour, IDestructables {
    Event<> listeners;
    bool destructed = false;
    DestructType Type() const override { return DestructType::Draggable; }
    bool Destructed() const override { return destructed; }
    Event<> OnDestructed() const override { return listeners; }
    void SetOnDestructed(Event<> l) override { listeners = std::move(l); }
    // The flag goes up before the listeners run, so a listener that asks Destructed() already gets
    // true.
    void Destruct() override {
        destructed = true;
        listeners.Invoke();
    }
};

class ContractsTest : public testing_support::RuntimeTest {
protected:
    void SetUp() override { StartRuntime(); }
    template <class T>
    T* Make(const char* name, Transform* parent = nullptr) {
        return runtime().world().Spawn(name, parent)->AddComponent<T>();
    }
};

TEST_F(ContractsTest, TargetListStopsAtTheFirstEntryOfTheWrongKind) {
    Switch* a = Make<Switch>("a");
    Crate* wrong = Make<Crate>("wrong");
    Switch* b = Make<Switch>("b");
    ActivationTargets targets{Ref<Object>(a), Ref<Object>(wrong), Ref<Object>(b)};
    // The walk casts and calls entry by entry: `a` is switched, the cast of the crate throws, and
    // `b` is not reached. What was switched before the throw stays switched.
    EXPECT_THROW(ForEachTarget<IActivatable>(targets, [](IActivatable& t) { t.Activate(); }), std::bad_cast);
    EXPECT_EQ(a->on, 1);
    EXPECT_EQ(b->on, 0);

    ActivationTargets none;
    EXPECT_NO_THROW(ForEachTarget<IActivatable>(none, [](IActivatable& t) { t.Activate(); }));

    // The same list put through the validation check gives a report instead of an exception, and
    // the problem names the entry by its zero-based index, here 1 for the crate.
    ValidationReport report;
    RequireInterfaceAttribute<IActivatable>::Check(report, "_targets", targets, "IActivatable");
    ASSERT_EQ(report.size(), 1u);
    EXPECT_EQ(report.problems()[0].field, "_targets[1]");
}

TEST_F(ContractsTest, AttachedObjectFallsFreeKeepingItsPoseWhenItsTargetBreaks) {
    Crate* crate = Make<Crate>("crate");
    // Offset and tilt make the child's world pose differ from its local one. Its local (0, -1, 0)
    // lies near (3.71, 0.29, 0) in the world, so a release that kept the local values would show
    // as a jump.
    crate->transform().SetPosition({3, 1, 0});
    crate->transform().SetEulerAngles({0, 0, 45});
    SceneObject* hanging = runtime().world().CreateObject("hanging", &crate->transform());
    hanging->transform().SetLocalPosition({0, -1, 0});
    hanging->AddComponent<Attachable>()->SetTarget(crate);
    SceneObject* idle = runtime().world().CreateObject("idle", &crate->transform());
    idle->AddComponent<Attachable>()->SetTarget(crate);
    // Waking comes after SetTarget, so the component already has its target when it wakes.
    runtime().world().Wake(hanging);
    runtime().world().Wake(idle);
    const Vector3 before = hanging->transform().position();
    // A disabled Attachable must not react: `idle` has the same target as `hanging` but stays the
    // crate's child.
    idle->GetComponent<Attachable>()->SetEnabled(false);

    crate->Destruct();
    EXPECT_EQ(hanging->transform().parent(), nullptr);
    EXPECT_LT(glm::length(hanging->transform().position() - before), 1e-5f);
    EXPECT_EQ(idle->transform().parent(), &crate->transform());
}

}  // namespace
