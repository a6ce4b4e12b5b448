/*
 * Passes machine and factory on to State, then narrows the stored links with dynamic_cast, which
 * yields null for a null or differently typed object.
 */
#include "player/states/HandState.h"

#include "player/states/HandStateFactory.h"
#include "player/states/HandStateMachine.h"

namespace States {

HandState::HandState(HandStateMachine* machine, HandStateFactory* factory)
    : State(machine, factory) {}

HandStateMachine* HandState::Machine() const {
    return dynamic_cast<HandStateMachine*>(State::Machine());
}

HandStateFactory* HandState::Factory() const {
    return dynamic_cast<HandStateFactory*>(State::Factory());
}

}  // namespace States
