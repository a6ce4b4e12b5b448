#pragma once
// Example: while a level is played, a cube brought within 3 units of the win
// point wins it, else within 3 units of the lost point loses it.

#include "game/GameManager.h"
#include "persistence/IValidate.h"
#include "platform/core/Component.h"

namespace examples {

class WinLostLogicExample : public platform::Behaviour, public engine::IValidate {
public:
    static constexpr float kReach = 3;

    void Describe(platform::Fields& f) override;
    void Update() override;
    void Validate(platform::ValidationReport& report) override;

    platform::Ref<::GameManager> _gameManager;
    platform::Ref<platform::Transform> _cube;
    platform::Ref<platform::Transform> _winPoint;
    platform::Ref<platform::Transform> _lostPoint;
};

}  // namespace examples
