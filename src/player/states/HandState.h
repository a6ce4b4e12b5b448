#pragma once
// Base of the hand's states; it only adds typed access to the hand machine
// and factory.

#include "player/states/State.h"

namespace States {

class HandStateMachine;
class HandStateFactory;

class HandState : public State {
  public:
    HandState(HandStateMachine* machine, HandStateFactory* factory);

  protected:
    // Each empty if the object is gone or of another kind.
    HandStateMachine* Machine() const;
    HandStateFactory* Factory() const;
};

}  // namespace States
