// The state framework: switching at the root and below it, the order along a
// chain, the machine's life cycle, and the hand machine that starts nothing.

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/scene/SceneBuilder.h"
#include "player/states/BaseStateFactory.h"
#include "player/states/BaseStateMachine.h"
#include "player/states/HandState.h"
#include "player/states/HandStateFactory.h"
#include "player/states/HandStateMachine.h"
#include "support/TestSupport.h"

using States::State;
using Journal = std::vector<std::string>;

namespace {

// Notes every call into one shared journal (static, because the runtime's
// teardown still exits whatever chain a test leaves behind) and opens the
// protected steps to the tests.
class NoteState : public State {
  public:
    static inline Journal journal;
    // Counts across all machines, so tests compare it with an earlier reading and not with 0.
    static inline int alive = 0;

    NoteState(States::BaseStateMachine* machine, States::BaseStateFactory* factory,
              std::string label, bool root)
        : State(machine, factory), label(std::move(label)) {
        // This flag decides what SwitchState replaces: the machine's CurrentState for a root
        // state, or the super-state's link for an inner one.
        IsRootState(root);
        ++alive;
    }
    ~NoteState() override { --alive; }

    void Enter() override {
        Note("Enter");
        // Together with the reading taken in Exit this pins down when the machine is repointed:
        // Exit must still see the old root and Enter already the new one.
        currentAtEnter = Machine()->CurrentState;
    }
    void UpdateState() override { Note("Update"); }
    void Exit() override {
        Note("Exit");
        currentAtExit = Machine()->CurrentState;
    }
    void CheckSwitchStates() override { Note("CheckSwitchStates"); }
    void InitializeSubState() override { Note("InitializeSubState"); }

    void SwitchTo(State* next) { SwitchState(next); }
    void SetSub(State* sub) { SetSubState(sub); }
    void SetSuper(State* super) { SetSuperState(super); }
    State* super() const { return _currentSuperState; }
    State* sub() const { return _currentSubState; }

    const std::string label;
    // The machine's root state as seen during the last Enter / Exit.
    State* currentAtEnter = nullptr;
    State* currentAtExit = nullptr;

  private:
    void Note(const char* what) { journal.push_back(label + "." + what); }
};

// Make returns plain pointers but the factory keeps ownership, so states must not be deleted by a
// test and stay valid as long as the factory does. As the machine holds the factory, they go when
// the machine goes.
class NoteFactory : public States::BaseStateFactory {
  public:
    using BaseStateFactory::BaseStateFactory;
    NoteState* Root(std::string label) { return Make<NoteState>(Machine(), this, label, true); }
    NoteState* Inner(std::string label) { return Make<NoteState>(Machine(), this, label, false); }
};

// Starts with one root state, "root", entered the way a game machine would.
class NoteMachine : public States::BaseStateMachine {
  public:
    // The cast relies on InitializeState having stored a NoteFactory, so this can be called only
    // after the machine's first frame.
    NoteFactory& factory() { return static_cast<NoteFactory&>(*States); }
    NoteState* root = nullptr;

  protected:
    // The order matters: the root is made by the factory, and CurrentState is set before
    // EnterStates because Enter reads it back from the machine.
    void InitializeState() override {
        States = std::make_unique<NoteFactory>(this);
        root = factory().Root("root");
        CurrentState = root;
        CurrentState->EnterStates();
    }
};

class StateMachineTest : public testing_support::RuntimeTest {
  protected:
    // The journal is static and still holds what the previous test's teardown wrote, so it is
    // emptied before each test.
    StateMachineTest() {
        NoteState::journal.clear();
        StartRuntime();
    }

    // A machine past its first frame, with the journal cleared.
    NoteMachine& StartedMachine() {
        // The frame is what makes the machine create and enter its root. Clearing afterwards drops
        // that Enter and the first Update, leaving tests with their own calls.
        auto* machine = runtime().world().Spawn("machine")->AddComponent<NoteMachine>();
        runtime().Frame();
        NoteState::journal.clear();
        return *machine;
    }

    Journal& journal() { return NoteState::journal; }
};

TEST_F(StateMachineTest, StartsItsFirstStateOnceAndUpdatesItEachFrame) {
    runtime().world().Spawn("machine")->AddComponent<NoteMachine>();
    runtime().Frame();
    // The first frame both enters and updates the root; the second adds one more update and no
    // second Enter.
    EXPECT_EQ(journal(), (Journal{"root.Enter", "root.Update"}));
    runtime().Frame();
    EXPECT_EQ(journal(), (Journal{"root.Enter", "root.Update", "root.Update"}));
}

TEST_F(StateMachineTest, RootSwitchExitsThenRepointsTheMachineThenEnters) {
    NoteMachine& machine = StartedMachine();
    NoteFactory& f = machine.factory();
    NoteState* oldRoot = machine.root;
    NoteState* next = f.Root("next");
    // SetSubState enters the child immediately, so these two lines write to the journal and it is
    // cleared again before the switch.
    oldRoot->SetSub(f.Inner("oldChild"));
    next->SetSub(f.Inner("nextChild"));
    journal().clear();

    oldRoot->SwitchTo(next);

    // Only the two states themselves: neither chain below them is touched.
    EXPECT_EQ(journal(), (Journal{"root.Exit", "next.Enter"}));
    EXPECT_EQ(oldRoot->currentAtExit, oldRoot);
    EXPECT_EQ(next->currentAtEnter, next);
    EXPECT_EQ(machine.CurrentState, next);

    journal().clear();
    runtime().Frame();
    // The new root brings its own child along: the walk now goes through nextChild, and oldChild
    // is no longer reached.
    EXPECT_EQ(journal(), (Journal{"next.Update", "nextChild.Update"}));
}

TEST_F(StateMachineTest, SubStateSwitchRelinksBothWaysAndLeavesTheSuperStateAlone) {
    NoteMachine& machine = StartedMachine();
    NoteState* a = machine.factory().Inner("a");
    NoteState* b = machine.factory().Inner("b");
    machine.root->SetSub(a);
    journal().clear();

    // `a` is not a root state, so its super-state takes `b` in its place. The root is neither
    // exited nor entered and remains the machine's current state.
    a->SwitchTo(b);

    EXPECT_EQ(journal(), (Journal{"a.Exit", "b.Enter"}));
    EXPECT_EQ(machine.root->sub(), b);
    EXPECT_EQ(b->super(), machine.root);
    EXPECT_EQ(machine.CurrentState, machine.root);
}

TEST_F(StateMachineTest, DetachedInnerStateSwitchChangesNoLinks) {
    NoteMachine& machine = StartedMachine();
    NoteState* loose = machine.factory().Inner("loose");
    NoteState* other = machine.factory().Inner("other");

    // With no super-state there is nothing to link the new state to, but Exit and Enter still run.
    // The machine must not mistake the inner state for a new root.
    loose->SwitchTo(other);

    EXPECT_EQ(journal(), (Journal{"loose.Exit", "other.Enter"}));
    EXPECT_EQ(machine.CurrentState, machine.root);
    EXPECT_EQ(machine.root->sub(), nullptr);
    EXPECT_EQ(other->super(), nullptr);
}

TEST_F(StateMachineTest, SetSuperStateLinksUpwardOnly) {
    NoteMachine& machine = StartedMachine();
    NoteState* a = machine.factory().Inner("a");

    // The counterpart of SetSubState without its side effects: the parent does not learn of the
    // child, and nothing is entered.
    a->SetSuper(machine.root);

    EXPECT_EQ(a->super(), machine.root);
    EXPECT_EQ(machine.root->sub(), nullptr);
    EXPECT_TRUE(journal().empty());
}

TEST_F(StateMachineTest, SetSubStateExitsTheOldOneBeforeEnteringTheNew) {
    NoteMachine& machine = StartedMachine();
    NoteFactory& f = machine.factory();
    NoteState* a = f.Inner("a");
    NoteState* b = f.Inner("b");

    machine.root->SetSub(a);
    EXPECT_EQ(journal(), (Journal{"a.Enter"}));
    // `a1` hangs below `a` so that the journal would show it if replacing `a` also exited what is
    // under it.
    a->SetSub(f.Inner("a1"));
    journal().clear();

    machine.root->SetSub(b);

    // The old sub-state alone is exited, not its own sub-state.
    EXPECT_EQ(journal(), (Journal{"a.Exit", "b.Enter"}));
    EXPECT_EQ(machine.root->sub(), b);
    EXPECT_EQ(b->super(), machine.root);
}

// The member pointers name the non-virtual-looking chain calls of State, run on the root of a
// chain of three. Exit goes top first as well, not in reverse.
TEST_F(StateMachineTest, ChainOperationsRunTopFirst) {
    struct Case {
        const char* what;
        void (State::*run)();
    } cases[] = {
        {"Update", &State::UpdateStates},
        {"Enter", &State::EnterStates},
        {"Exit", &State::ExitStates},
    };
    NoteMachine& machine = StartedMachine();
    NoteState* a = machine.factory().Inner("a");
    machine.root->SetSub(a);
    a->SetSub(machine.factory().Inner("b"));
    for (const Case& c : cases) {
        journal().clear();
        (machine.root->*c.run)();
        const std::string w = c.what;
        EXPECT_EQ(journal(), (Journal{"root." + w, "a." + w, "b." + w})) << w;
    }
    // The machine's frame goes the same way.
    journal().clear();
    // The links survive the ExitStates of the last case, so the machine's own update still walks
    // the three states.
    runtime().Frame();
    EXPECT_EQ(journal(), (Journal{"root.Update", "a.Update", "b.Update"}));
}

TEST_F(StateMachineTest, DestroyingTheMachineExitsItsChainTopFirstAndFreesItsStates) {
    // A baseline, since other NoteState objects may still be counted.
    const int aliveBefore = NoteState::alive;
    NoteMachine& machine = StartedMachine();
    machine.root->SetSub(machine.factory().Inner("child"));
    machine.factory().Inner("unused");
    // Root, child and unused. The last is in no chain, so it gets no Exit when the machine dies,
    // yet it is freed with the others.
    EXPECT_EQ(NoteState::alive, aliveBefore + 3);
    journal().clear();

    runtime().world().Destroy(machine.gameObject());
    // Destroy is deferred; the flush carries it out now. The `machine` reference is invalid from
    // here on.
    runtime().world().FlushDestroys();

    EXPECT_EQ(journal(), (Journal{"root.Exit", "child.Exit"}));
    EXPECT_EQ(NoteState::alive, aliveBefore);
}

TEST_F(StateMachineTest, MachineWithoutAStateDoesNothing) {
    // Never started, so it has no state: its destroy must cope too.
    auto* machine = runtime().world().Spawn("machine")->AddComponent<NoteMachine>();
    // Destroyed before any frame has run, so InitializeState was not called and neither a factory
    // nor a current state exists.
    runtime().world().Destroy(machine->gameObject());
    runtime().world().FlushDestroys();
    EXPECT_TRUE(journal().empty());
}

// Opens the hand's typed access to the tests.
class ProbeHandFactory : public States::HandStateFactory {
  public:
    using HandStateFactory::HandStateFactory;
    using HandStateFactory::Make;
    // Republishes the typed accessor, which returns a HandStateMachine and not the base machine.
    States::HandStateMachine* machine() const { return Machine(); }
};

class ProbeHandState : public States::HandState {
  public:
    using HandState::HandState;
    // The bodies stay empty because these tests look at the accessors and not at behaviour.
    void Enter() override {}
    void UpdateState() override {}
    void Exit() override {}
    void CheckSwitchStates() override {}
    void InitializeSubState() override {}
    States::HandStateMachine* machine() const { return Machine(); }
    States::HandStateFactory* factory() const { return Factory(); }
};

TEST_F(StateMachineTest, HandMachinePlacedInContentDoesNothingEachFrame) {
    content.Write("templates/Hand.json", R"({"objects": [
        {"id": "hand", "components": [{"type": "States.HandStateMachine"}]}]})");
    std::string error;
    platform::SceneObject* hand =
        platform::Instantiate(runtime().content().LoadTemplate("templates/Hand.json", error));
    ASSERT_NE(hand, nullptr) << error;
    auto* machine = hand->GetComponent<States::HandStateMachine>();
    ASSERT_NE(machine, nullptr);

    runtime().RunFrames(5);
    // Frames pass without a state being created, so the per-frame update and the destroy below
    // both have to cope with a null CurrentState.
    EXPECT_EQ(machine->CurrentState, nullptr);

    runtime().world().Destroy(hand);
    runtime().world().FlushDestroys();
    EXPECT_TRUE(log.Errors().empty());
}

TEST_F(StateMachineTest, HandStatesReachTheirMachineAndFactoryTyped) {
    auto* hand = runtime().world().Spawn("hand")->AddComponent<States::HandStateMachine>();
    // This factory is a local, not owned by the machine. It and the state it makes therefore
    // outlive the machine, which is what allows the checks after the destroy.
    ProbeHandFactory factory(hand);
    auto* state = factory.Make<ProbeHandState>(hand, &factory);

    EXPECT_EQ(factory.machine(), hand);
    EXPECT_EQ(state->machine(), hand);
    EXPECT_EQ(state->factory(), &factory);

    // A destroyed machine reads as empty instead of dangling.
    runtime().world().Destroy(hand->gameObject());
    runtime().world().FlushDestroys();
    // Compared with nullptr and not with `hand`, which by now points at a destroyed component.
    EXPECT_EQ(factory.machine(), nullptr);
    EXPECT_EQ(state->machine(), nullptr);
}

}  // namespace
