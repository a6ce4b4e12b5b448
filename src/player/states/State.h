#pragma once
// One level of a hierarchical state machine. Each state may hold one
// sub-state, which may hold its own; the chain is entered, updated and exited
// together, top first.

#include "platform/core/Object.h"

namespace States {

class BaseStateMachine;
class BaseStateFactory;

// States are plain objects owned by the factory that made them, so the links
// between them are raw pointers: a state never outlives its factory, and the
// factory never outlives its machine.
class State {
  public:
    State(BaseStateMachine* machine, BaseStateFactory* factory);
    virtual ~State() = default;
    State(const State&) = delete;
    State& operator=(const State&) = delete;

    virtual void Enter() = 0;
    virtual void UpdateState() = 0;
    virtual void Exit() = 0;
    // Hooks concrete states call themselves; the framework never does.
    virtual void CheckSwitchStates() = 0;
    virtual void InitializeSubState() = 0;

    // This state, then its sub-state, and so on down the chain.
    void UpdateStates();
    void EnterStates();
    void ExitStates();

  protected:
    void IsRootState(bool value) { _isRootState = value; }
    // Empty once the machine has been destroyed.
    BaseStateMachine* Machine() const { return _machine.get(); }
    BaseStateFactory* Factory() const { return _factory; }

    // Replaces this state by `newState` at the same level. Only the two
    // states themselves are exited and entered, not their sub-states.
    void SwitchState(State* newState);
    void SetSuperState(State* newSuperState) { _currentSuperState = newSuperState; }
    // Exits the old sub-state, links the new one below this state, enters it.
    void SetSubState(State* newSubState);

    // Readable by concrete states so they can walk their own chain.
    State* _currentSuperState = nullptr;
    State* _currentSubState = nullptr;

  private:
    // Links both ways without entering or exiting anything.
    void SwitchSubState(State* newSubState);

    bool _isRootState = false;
    platform::Ref<BaseStateMachine> _machine;
    BaseStateFactory* _factory = nullptr;
};

}  // namespace States
