#include "store/CoinCollector.h"

#include "draggables/Coin.h"
#include "platform/core/Fields.h"
#include "platform/scene/Registry.h"
#include "platform/scene/Validation.h"
#include "store/CoinsData.h"

namespace engine::coin {

void CoinCollector::OnEnable() {
    Coin::OnCollected().Add(this, &CoinCollector::Collected);
}

void CoinCollector::OnDisable() {
    Coin::OnCollected().Remove(this, &CoinCollector::Collected);
}

void CoinCollector::Collected(Coin*) {
    if (CoinsData* wallet = _coinsData.get()) wallet->AddCoins(1);
}

void CoinCollector::Validate(platform::ValidationReport& report) {
    if (!_coinsData) report.Problem("_coinsData", "the collector needs the coin wallet");
}

void CoinCollector::Describe(platform::Fields& f) {
    f("_coinsData", _coinsData);
}

GLOOP_REGISTER(CoinCollector, "engine.coin.CoinCollector");

}  // namespace engine::coin
