#include "store/CoinCollector.h"

#include "draggables/Coin.h"
#include "game/GameDelegate.h"
#include "game/GameFeedback.h"
#include "platform/core/Fields.h"
#include "platform/core/StaticState.h"
#include "platform/scene/Registry.h"
#include "platform/scene/Validation.h"
#include "store/CoinsData.h"

namespace engine::coin {

namespace {
platform::Ref<CoinCollector> s_current;
platform::StaticReset s_reset{[] { s_current.reset(); }};
}  // namespace

CoinCollector* CoinCollector::current() {
    return s_current.get();
}

void CoinCollector::OnEnable() {
    Coin::OnCollected().Add(this, &CoinCollector::Collected);
    // The level manager usually places the level earlier in the same load;
    // a level placed later in the scene's life starts the count again too.
    GameDelegate::onLevelInited.Add(
        this, [this](core::level::LevelContainer, core::level::SceneContainer) { LevelPlaced(); });
    s_current = this;
    LevelPlaced();
}

void CoinCollector::OnDisable() {
    Coin::OnCollected().Remove(this, &CoinCollector::Collected);
    GameDelegate::onLevelInited.RemoveAll(this);
    if (s_current.get() == this) s_current.reset();
}

void CoinCollector::LevelPlaced() {
    const CoinsData* wallet = _coinsData.get();
    totalBefore_ = wallet ? wallet->totalCoins() : 0;
    collected_ = 0;
    onCollectedChanged.Invoke(collected_);
}

void CoinCollector::Collected(Coin* coin) {
    CoinsData* wallet = _coinsData.get();
    // A coin the wallet refused (it is full) was not collected.
    if (!wallet || !wallet->AddCoins(1)) return;
    ++collected_;
    GameFeedback::Raise(FeedbackKind::CoinCollected,
                        coin ? coin->transform().position() : platform::Vector3(0), false,
                        coin ? coin->gameObject() : nullptr);
    onCollectedChanged.Invoke(collected_);
}

void CoinCollector::Validate(platform::ValidationReport& report) {
    if (!_coinsData) report.Problem("_coinsData", "the collector needs the coin wallet");
}

void CoinCollector::Describe(platform::Fields& f) {
    f("_coinsData", _coinsData);
}

GLOOP_REGISTER(CoinCollector, "engine.coin.CoinCollector");

}  // namespace engine::coin
