#include "store/CoinsData.h"

#include <limits>

#include <fmt/format.h>

#include "game/GameDelegate.h"
#include "persistence/ObjectSaver.h"
#include "platform/core/Fields.h"
#include "platform/core/Log.h"
#include "platform/scene/Registry.h"
#include "platform/scene/Validation.h"

namespace engine::coin {

CoinsData::~CoinsData() {
    GameDelegate::onStart.RemoveAll(this);
}

void CoinsData::Initialize() {
    const Data authored = _data;
    _data = data::ObjectSaver::Load(GetKey(), _data);
    // A negative total cannot come from the game; a hand-edited or damaged
    // save must not let the store sell on credit.
    if (_data.totalCoins < 0) {
        const int fallback = authored.totalCoins < 0 ? 0 : authored.totalCoins;
        if (_data.totalCoins != authored.totalCoins)
            data::ObjectSaver::KeepAside<Data>(
                GetKey(), fmt::format("the record under \"{}\" has a negative total {}; {} is used",
                                      GetKey(), _data.totalCoins, fallback));
        _data.totalCoins = fallback;
    }
    // A second wake must not count the start twice.
    GameDelegate::onStart.RemoveAll(this);
    GameDelegate::onStart.Add(this, &CoinsData::OnStartLevel);
}

void CoinsData::Save() {
    if (!data::ObjectSaver::Save(GetKey(), _data))
        platform::Log::Error("The coin total {} was not saved; it is kept for this run",
                             _data.totalCoins);
}

bool CoinsData::AddCoins(int amount) {
    constexpr int kMax = std::numeric_limits<int>::max();
    if (amount <= 0) return false;
    if (_data.totalCoins > kMax - amount) return false;
    _data.totalCoins += amount;
    // The level's count is display only: it stops at the largest int rather
    // than refuse coins the total can still hold.
    coinsCollected = coinsCollected > kMax - amount ? kMax : coinsCollected + amount;
    Save();
    onUpdate.Invoke({_data.totalCoins, amount, coinsCollected, OperationType::Add});
    return true;
}

bool CoinsData::RemoveCoins(int amount) {
    if (amount <= 0 || _data.totalCoins < amount) return false;
    _data.totalCoins -= amount;
    Save();
    onUpdate.Invoke({_data.totalCoins, amount, coinsCollected, OperationType::Minus});
    return true;
}

void CoinsData::ResetData() {
    const int before = _data.totalCoins;
    const int after = initCoins < 0 ? 0 : initCoins;
    _data.totalCoins = after;
    coinsCollected = 0;
    Save();
    // Listeners see a reset as the change it is: up or down by the difference.
    const long long difference = static_cast<long long>(after) - before;
    const int amount = static_cast<int>(difference < 0 ? -difference : difference);
    onUpdate.Invoke({after, amount, 0, difference < 0 ? OperationType::Minus : OperationType::Add});
}

void CoinsData::Validate(platform::ValidationReport& report) {
    if (_data.totalCoins < 0) {
        report.Problem(
            "_data.totalCoins",
            fmt::format("a negative first-run total {} is taken as 0", _data.totalCoins));
        _data.totalCoins = 0;
    }
    if (initCoins < 0) {
        report.Problem("initCoins",
                       fmt::format("a negative reset total {} is taken as 0", initCoins));
        initCoins = 0;
    }
}

void CoinsData::Describe(platform::Fields& f) {
    f("_data", _data)("initCoins", initCoins);
}

GLOOP_REGISTER(CoinsData, "engine.coin.CoinsData");

}  // namespace engine::coin
