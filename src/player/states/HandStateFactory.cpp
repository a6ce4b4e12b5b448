/*
 * Hands the machine to the base factory and casts it back to the hand's type on request.
 */
#include "player/states/HandStateFactory.h"

#include "player/states/HandStateMachine.h"

namespace States {

HandStateFactory::HandStateFactory(HandStateMachine* machine) : BaseStateFactory(machine) {}

HandStateMachine* HandStateFactory::Machine() const {
    return dynamic_cast<HandStateMachine*>(BaseStateFactory::Machine());
}

}  // namespace States
