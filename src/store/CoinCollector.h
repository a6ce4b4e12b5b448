#pragma once
// Our own link between a level's coins and the wallet: a coin the body
// collects adds one to the level's count and the saved total. The canvas
// lives in a template and cannot point at it, so the collector of the
// running scene is found through current().

#include "platform/core/Component.h"
#include "platform/core/Event.h"

class Coin;

namespace engine::coin {

class CoinsData;

class CoinCollector : public platform::Behaviour {
public:
    // The enabled collector of the running scene; null when there is none.
    static CoinCollector* current();

    // Coins the body collected since the level was placed (a restart reloads
    // the scene and so starts again from 0).
    int collected() const { return collected_; }
    // The wallet's total when the level was placed.
    int totalBefore() const { return totalBefore_; }
    // Raised with the new count after each coin and when the count restarts.
    platform::Event<int> onCollectedChanged;

    void OnEnable() override;
    void OnDisable() override;
    void Describe(platform::Fields& f) override;
    void Validate(platform::ValidationReport& report) override;

private:
    void Collected(Coin* coin);
    void LevelPlaced();

    platform::Ref<CoinsData> _coinsData;
    int collected_ = 0;
    int totalBefore_ = 0;
};

}  // namespace engine::coin
