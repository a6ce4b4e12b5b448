/*
 * Passes each coin change to a CoinsCounter instead of writing the text itself. Start creates the
 * counter from the current total, OnUpdateCoins feeds it the new total with a signed amount, and
 * OnDestroy unsubscribes before stopping it.
 */
#include "store/TotalCoinsCountText.h"

#include "platform/core/Fields.h"
#include "platform/scene/Registry.h"
#include "platform/scene/Validation.h"
#include "store/CoinsData.h"

namespace engine::coin {

void TotalCoinsCountText::Start() {
    const int total = _coinsInfo ? _coinsInfo->totalCoins() : 0;
    // Routines run on this behaviour, so the counter's ends with it.
    counter = std::make_unique<CoinsCounter>(this, _textTotalCoins, total, _timeCounting, _smouth);
    // Last, because the base subscribes to the wallet here, and an update that finds no counter is
    // dropped.
    TotalCoinsText::Start();
}

void TotalCoinsCountText::OnDestroy() {
    TotalCoinsText::OnDestroy();
    if (counter) counter->Stop();
}

void TotalCoinsCountText::OnUpdateCoins(ParametersUpdate data) {
    if (!counter) return;
    int amount = 0;
    // The sign carries the direction: adding 50 passes 50, removing 50 passes -50, and other
    // operations leave the display alone.
    switch (data.operation) {
        case OperationType::Add:
            amount = data.amount;
            break;
        case OperationType::Minus:
            amount = -data.amount;
            break;
        default:
            return;
    }
    counter->UpdateCount(data.total, amount);
}

void TotalCoinsCountText::Validate(platform::ValidationReport& report) {
    TotalCoinsText::Validate(report);
    CoinsCounter::KeepTimingsInRange(report, _timeCounting, _smouth);
}

void TotalCoinsCountText::Describe(platform::Fields& f) {
    TotalCoinsText::Describe(f);
    f("_timeCounting", _timeCounting)("_smouth", _smouth);
}

GLOOP_REGISTER(TotalCoinsCountText, "engine.coin.TotalCoinsCountText");

}  // namespace engine::coin
