#pragma once
// Our own link between a level's coins and the wallet: a coin the body
// collects adds one to the level's count and the saved total.

#include "platform/core/Component.h"

class Coin;

namespace engine::coin {

class CoinsData;

class CoinCollector : public platform::Behaviour {
public:
    void OnEnable() override;
    void OnDisable() override;
    void Describe(platform::Fields& f) override;
    void Validate(platform::ValidationReport& report) override;

private:
    void Collected(Coin* coin);

    platform::Ref<CoinsData> _coinsData;
};

}  // namespace engine::coin
