#pragma once
// Example: the coin wallet follows the game's end: 1000 coins for a win,
// 500 taken for a loss (refused by the wallet when it holds fewer).

#include "platform/core/Component.h"
#include "store/CoinsData.h"

namespace examples {

class AddCoinsExample : public platform::Behaviour {
public:
    platform::Ref<engine::coin::CoinsData> coinsData;

    void Describe(platform::Fields& f) override;
    void OnEnable() override;
    void OnDisable() override;
    void OnWin();
    void OnLose();
};

}  // namespace examples
