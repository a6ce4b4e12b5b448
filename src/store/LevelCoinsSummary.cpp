#include "store/LevelCoinsSummary.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "platform/core/Fields.h"
#include "platform/scene/Registry.h"
#include "platform/scene/Validation.h"
#include "platform/ui/Text.h"
#include "store/CoinCollector.h"
#include "store/CoinsData.h"
#include "store/TotalCoinsText.h"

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

std::string LevelCoinsSummary::CollectedText(int collected) {
    return "+" + TotalCoinsText::Format(collected);
}

void LevelCoinsSummary::OnEnable() {
    const CoinsData* wallet = _coinsInfo.get();
    const CoinCollector* collector = CoinCollector::current();
    const int collected = collector ? collector->collected() : 0;
    const int after = wallet ? wallet->totalCoins() : 0;
    // Without a collector nothing was counted in: the total just stands.
    const int before = collector ? collector->totalBefore() : after;
    if (platform::ui::Text* text = _textCollected.get()) text->text = CollectedText(collected);
    if (platform::ui::Text* text = _textTotal.get()) text->text = TotalCoinsText::Format(before);
    counter = std::make_unique<CoinsCounter>(this, _textTotal, before, _timeCounting, _smouth);
    counter->realTime = true;
    // Down (something was spent during the level) jumps, as everywhere.
    const long long change = static_cast<long long>(after) - before;
    counter->UpdateCount(after, change < 0 ? -1 : static_cast<int>(change));
}

void LevelCoinsSummary::OnDisable() {
    if (counter) counter->Stop();
}

void LevelCoinsSummary::Validate(platform::ValidationReport& report) {
    if (!_textCollected)
        report.Problem("_textCollected", "the summary needs a text for the level's coins");
    if (!_textTotal) report.Problem("_textTotal", "the summary needs a text for the total");
    if (!_coinsInfo) report.Problem("_coinsInfo", "the summary needs the wallet to read");
    const float timeCounting = _timeCounting, smouth = _smouth;
    if (!KeepIn(_timeCounting, 0.1f, 10.0f))
        report.Problem("_timeCounting", fmt::format("{} is outside 0.1 to 10 s, {} is used",
                                                    timeCounting, _timeCounting));
    if (!KeepIn(_smouth, 0.03f, 0.4f))
        report.Problem("_smouth",
                       fmt::format("{} is outside 0.03 to 0.4 s, {} is used", smouth, _smouth));
}

void LevelCoinsSummary::Describe(platform::Fields& f) {
    f("_textCollected", _textCollected)("_textTotal", _textTotal)("_coinsInfo", _coinsInfo)(
        "_timeCounting", _timeCounting)("_smouth", _smouth);
}

GLOOP_REGISTER(LevelCoinsSummary, "engine.coin.LevelCoinsSummary");

}  // namespace engine::coin
