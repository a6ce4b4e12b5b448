#pragma once
// The factory of hand states; it only adds typed access to its machine.

#include "player/states/BaseStateFactory.h"

namespace States {

class HandStateMachine;

class HandStateFactory : public BaseStateFactory {
  public:
    explicit HandStateFactory(HandStateMachine* machine);

  protected:
    // Empty if the machine is gone or of another kind.
    HandStateMachine* Machine() const;
};

}  // namespace States
