#pragma once
// Behaviours that hear their object's animation events. The animator hands
// the event's name to every enabled receiver on the animated object, in
// component order; a receiver ignores names it does not know. An interface
// instead of a name registry: the compiler checks the receivers, and no
// table of names has to be kept in step with the code.

#include <string_view>

namespace platform {

class IAnimationEventReceiver {
public:
    virtual ~IAnimationEventReceiver() = default;
    virtual void OnAnimationEvent(std::string_view functionName) = 0;
};

}  // namespace platform
