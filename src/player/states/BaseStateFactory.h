#pragma once
// Makes the states of one machine and keeps them alive for as long as the
// machine keeps the factory.

#include <memory>
#include <utility>
#include <vector>

#include "platform/core/Object.h"
#include "player/states/State.h"

namespace States {

class BaseStateMachine;

class BaseStateFactory {
  public:
    explicit BaseStateFactory(BaseStateMachine* machine);
    // Abstract: every machine has its own kind of factory.
    virtual ~BaseStateFactory() = 0;
    BaseStateFactory(const BaseStateFactory&) = delete;
    BaseStateFactory& operator=(const BaseStateFactory&) = delete;

  protected:
    // Empty once the machine has been destroyed.
    BaseStateMachine* Machine() const { return _machine.get(); }

    // The factory owns every state it makes; callers get a plain pointer
    // that stays valid until the machine goes. Nothing is freed on a switch,
    // so a factory that switches often should make each state once and hand
    // out the same one again.
    template <class T, class... Args>
    T* Make(Args&&... args) {
        auto state = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = state.get();
        _made.push_back(std::move(state));
        return raw;
    }

  private:
    platform::Ref<BaseStateMachine> _machine;
    std::vector<std::unique_ptr<State>> _made;
};

}  // namespace States
