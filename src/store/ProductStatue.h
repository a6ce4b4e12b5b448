#pragma once
// What a product view shows for its product.

namespace store {

enum class ProductStatue : int {
    Non = -1,      // not yet initialised
    Selected = 0,  // owned and worn
    Bought = 1,    // owned, not worn
    ForBuy = 2,    // not owned
};

}  // namespace store
