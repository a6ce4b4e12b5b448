/*
 * Fills the result panel's two texts: the coins gained, and a wallet total that climbs from its
 * earlier value to the present one. OnEnable takes the gain and the starting total from the
 * current CoinCollector and the end value from the wallet, then hands the total text to a new
 * CoinsCounter, which OnDisable stops. The wallet must already hold the level's coins when the
 * panel is enabled, since its total is read just once.
 */
#include "store/LevelCoinsSummary.h"

#include "platform/core/Fields.h"
#include "platform/scene/Registry.h"
#include "platform/scene/Validation.h"
#include "platform/ui/Text.h"
#include "store/CoinCollector.h"
#include "store/CoinsData.h"
#include "store/TotalCoinsText.h"

namespace engine::coin {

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
    // The counter starts from the figure just written to the text; assigning it here destroys the
    // one left from the previous showing.
    counter = std::make_unique<CoinsCounter>(this, _textTotal, before, _timeCounting, _smouth);
    counter->realTime = true;
    // Down (something was spent during the level) jumps, as everywhere.
    const long long change = static_cast<long long>(after) - before;
    // With 10 before and 13 after, the counter gets 13 and 3; with 10 and 7 it gets 7 and -1.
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
    CoinsCounter::KeepTimingsInRange(report, _timeCounting, _smouth);
}

void LevelCoinsSummary::Describe(platform::Fields& f) {
    f("_textCollected", _textCollected)("_textTotal", _textTotal)("_coinsInfo", _coinsInfo)(
        "_timeCounting", _timeCounting)("_smouth", _smouth);
}

GLOOP_REGISTER(LevelCoinsSummary, "engine.coin.LevelCoinsSummary");

}  // namespace engine::coin
