#pragma once
// A behaviour that runs a chain of states: the root state is updated each
// frame and the whole chain is exited when the machine is destroyed.

#include <memory>

#include "platform/core/Component.h"
#include "player/states/BaseStateFactory.h"
#include "player/states/State.h"

namespace States {

class BaseStateMachine : public platform::Behaviour {
  public:
    void Start() override { InitializeState(); }
    void Update() override {
        if (CurrentState) CurrentState->UpdateStates();
    }

    // The root state; owned by `States`, never by the machine directly.
    State* CurrentState = nullptr;

  protected:
    // Makes the factory and the first state.
    virtual void InitializeState() = 0;
    void OnDestroy() override {
        if (CurrentState) CurrentState->ExitStates();
    }

    // The machine owns its factory, and through it every state the factory
    // made, so the states die with the machine, after their last Exit.
    std::unique_ptr<BaseStateFactory> States;
};

}  // namespace States
