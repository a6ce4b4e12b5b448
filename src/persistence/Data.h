#pragma once
// The player's level progress, stored by data::LevelsData.

#include <string_view>

#include "platform/core/Fields.h"

namespace data {

struct Data {
    static constexpr std::string_view kRecordTypeName = "data.Data";

    int idLevel = 0;
    int playerLevel = 1;
    bool randomLevels = false;

    void Describe(platform::Fields& f) {
        f("idLevel", idLevel)("playerLevel", playerLevel)("randomLevels", randomLevels);
    }
};

}  // namespace data
