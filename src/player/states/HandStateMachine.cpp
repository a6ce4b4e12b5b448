/*
 * Registers the hand's machine under its type name, namespace included.
 */
#include "player/states/HandStateMachine.h"

#include "platform/scene/Registry.h"

GLOOP_REGISTER(States::HandStateMachine, "States.HandStateMachine");
