#pragma once
// A hazard for tests: loses the level when a collider on its body layers
// enters its trigger, as the game's damaging devices do when they reach the
// body.

#include "platform/core/Component.h"
#include "platform/core/LayerMask.h"

namespace testing_support {

class LoseOnContact : public platform::Behaviour {
public:
    platform::LayerMask _bodyMask;
    // Body contacts met, each a call to MakeLost.
    int touches = 0;

    void OnTriggerEnter(platform::Collider* other) override;
    void Describe(platform::Fields& f) override;
};

}  // namespace testing_support
