#include "store/TotalCoinsCountText.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "platform/core/Fields.h"
#include "platform/scene/Registry.h"
#include "platform/scene/Validation.h"
#include "store/CoinsData.h"

namespace engine::coin {

namespace {

// Brings a timing into its range; false when it had to.
bool KeepIn(float& value, float low, float high) {
    const float kept = std::isfinite(value) ? std::clamp(value, low, high) : low;
    const bool same = kept == value;
    value = kept;
    return same;
}

}  // namespace

void TotalCoinsCountText::Start() {
    const int total = _coinsInfo ? _coinsInfo->totalCoins() : 0;
    // Routines run on this behaviour, so the counter's ends with it.
    counter = std::make_unique<CoinsCounter>(this, _textTotalCoins, total, _timeCounting, _smouth);
    TotalCoinsText::Start();
}

void TotalCoinsCountText::OnDestroy() {
    TotalCoinsText::OnDestroy();
    if (counter) counter->Stop();
}

void TotalCoinsCountText::OnUpdateCoins(ParametersUpdate data) {
    if (!counter) return;
    int amount = 0;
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
    const float timeCounting = _timeCounting, smouth = _smouth;
    if (!KeepIn(_timeCounting, 0.1f, 10.0f))
        report.Problem("_timeCounting", fmt::format("{} is outside 0.1 to 10 s, {} is used",
                                                    timeCounting, _timeCounting));
    if (!KeepIn(_smouth, 0.03f, 0.4f))
        report.Problem("_smouth",
                       fmt::format("{} is outside 0.03 to 0.4 s, {} is used", smouth, _smouth));
}

void TotalCoinsCountText::Describe(platform::Fields& f) {
    TotalCoinsText::Describe(f);
    f("_timeCounting", _timeCounting)("_smouth", _smouth);
}

GLOOP_REGISTER(TotalCoinsCountText, "engine.coin.TotalCoinsCountText");

}  // namespace engine::coin
