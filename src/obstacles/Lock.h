#pragma once
// A door's lock: plays its "unlock" animation and says when it is done. The
// clip's "Unlocked" event says so; a clip that ends without the event (or no
// clip at all) still unlocks, so a door never stays shut on a spent key.

#include "platform/anim/IAnimationEventReceiver.h"
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Routine.h"

namespace platform {
class Animator;
}

namespace Obstacles {

class Lock : public platform::Behaviour, public platform::IAnimationEventReceiver {
public:
    platform::Event<> OnUnlocked;

    // Starts the unlock animation.
    void Unlock();
    // Raises OnUnlocked, once.
    void Unlocked();
    bool unlocked() const { return unlocked_; }

    void Start() override;
    void OnAnimationEvent(std::string_view functionName) override;
    void Describe(platform::Fields& f) override;

private:
    platform::Routine UnlockWhenTheClipEnds();

    platform::Ref<platform::Animator> _animator;
    int _unlockParamID = 0;
    bool unlocking_ = false;
    bool unlocked_ = false;
};

}  // namespace Obstacles
