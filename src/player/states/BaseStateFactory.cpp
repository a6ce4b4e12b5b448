/*
 * Stores the machine link and defines the pure virtual destructor, which derived destructors still
 * call.
 */
#include "player/states/BaseStateFactory.h"

#include "player/states/BaseStateMachine.h"

namespace States {

BaseStateFactory::BaseStateFactory(BaseStateMachine* machine) : _machine(machine) {}

BaseStateFactory::~BaseStateFactory() = default;

}  // namespace States
