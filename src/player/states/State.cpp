/*
 * Walks and relinks a chain of states. The plural methods recurse from a state into its sub-state,
 * while SwitchState and SetSubState replace one link: the old state exits, the links change, then
 * the new state enters.
 */
#include "player/states/State.h"

#include "player/states/BaseStateMachine.h"

namespace States {

State::State(BaseStateMachine* machine, BaseStateFactory* factory)
    : _machine(machine), _factory(factory) {}

void State::UpdateStates() {
    // The sub-state is read after this call, so one set during UpdateState is updated in the same
    // pass.
    UpdateState();
    if (_currentSubState) _currentSubState->UpdateStates();
}

void State::EnterStates() {
    Enter();
    if (_currentSubState) _currentSubState->EnterStates();
}

void State::ExitStates() {
    Exit();
    if (_currentSubState) _currentSubState->ExitStates();
}

void State::SwitchState(State* newState) {
    Exit();
    if (_isRootState) {
        if (BaseStateMachine* machine = Machine()) machine->CurrentState = newState;
    } else if (_currentSuperState) {
        _currentSuperState->SwitchSubState(newState);
    }
    // A non-root state without a super state is detached: it only swaps who
    // gets Exit and Enter.
    if (newState) newState->Enter();
}

void State::SetSubState(State* newSubState) {
    if (_currentSubState) _currentSubState->Exit();
    SwitchSubState(newSubState);
    if (_currentSubState) _currentSubState->Enter();
}

void State::SwitchSubState(State* newSubState) {
    _currentSubState = newSubState;
    if (newSubState) newSubState->SetSuperState(this);
}

}  // namespace States
