#pragma once
// The coin total, stored by engine::coin::CoinsData.

#include <string_view>

#include "platform/core/Fields.h"

namespace engine::coin {

struct Data {
    static constexpr std::string_view kRecordTypeName = "engine.coin.Data";

    int totalCoins = 0;

    void Describe(platform::Fields& f) { f("totalCoins", totalCoins); }
};

}  // namespace engine::coin
