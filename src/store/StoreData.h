#pragma once
// A store's saved record: which catalogue entries the player owns and which
// one is selected (negative for none).

#include <string_view>
#include <vector>

#include "platform/core/Fields.h"

namespace store {

struct StoreData {
    static constexpr std::string_view kRecordTypeName = "store.StoreData";

    int idSelectedProduct = -1;
    std::vector<bool> isBoughtProducts;

    void Describe(platform::Fields& f) {
        f("idSelectedProduct", idSelectedProduct)("isBoughtProducts", isBoughtProducts);
    }
};

}  // namespace store
