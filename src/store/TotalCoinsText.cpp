/*
 * Writes the wallet's total into a text once at Start, then again at each onUpdate event until
 * OnDestroy. Derived classes change the reaction by overriding OnUpdateCoins, while the
 * subscription itself stays here.
 */
#include "store/TotalCoinsText.h"

#include "game/Normalization.h"
#include "platform/core/Fields.h"
#include "platform/scene/Registry.h"
#include "platform/scene/Validation.h"
#include "platform/ui/Text.h"
#include "store/CoinsData.h"

namespace engine::coin {

std::string TotalCoinsText::Format(int total) {
    return Normalization::NormalizeScore(static_cast<float>(total), "0.00");
}

void TotalCoinsText::Start() {
    CoinsData* coins = _coinsInfo.get();
    // Without a wallet the text keeps its content and subscribed_ stays empty, so OnDestroy has
    // nothing to undo.
    if (!coins) return;
    if (_textTotalCoins) _textTotalCoins->text = Format(coins->totalCoins());
    // The override is reached through the virtual call.
    coins->onUpdate.Add(this, &TotalCoinsText::OnUpdateCoins);
    subscribed_ = coins;
}

void TotalCoinsText::OnDestroy() {
    // Goes by subscribed_ and not _coinsInfo, so the removal reaches the wallet that was actually
    // subscribed to, even if the field was changed since.
    if (CoinsData* coins = subscribed_.get()) coins->onUpdate.RemoveAll(this);
    subscribed_.reset();
}

void TotalCoinsText::OnUpdateCoins(ParametersUpdate data) {
    // The same short form as at start, so the text never changes style.
    if (_textTotalCoins) _textTotalCoins->text = Format(data.total);
}

void TotalCoinsText::Validate(platform::ValidationReport& report) {
    if (!_textTotalCoins)
        report.Problem("_textTotalCoins", "the coin total needs a text to show it");
    if (!_coinsInfo) report.Problem("_coinsInfo", "the coin total needs the wallet to read");
}

void TotalCoinsText::Describe(platform::Fields& f) {
    f("_textTotalCoins", _textTotalCoins)("_coinsInfo", _coinsInfo);
}

GLOOP_REGISTER(TotalCoinsText, "engine.coin.TotalCoinsText");

}  // namespace engine::coin
