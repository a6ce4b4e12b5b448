#pragma once
// The hand's state machine. No hand state exists yet (the hand's behaviour
// lives in the manipulator hand and its ball), so it starts none and does
// nothing each frame.

#include "player/states/BaseStateMachine.h"

namespace States {

class HandStateMachine : public BaseStateMachine {
  protected:
    void InitializeState() override {}
};

}  // namespace States
