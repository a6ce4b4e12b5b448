#pragma once
// The level's finish: the character's body entering it wins.

#include "platform/core/Component.h"

class FinishTrigger : public platform::Behaviour {
public:
    void OnTriggerEnter(platform::Collider* other) override;
};
