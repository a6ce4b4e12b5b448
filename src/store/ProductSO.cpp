/*
 * Derives a product's state from its store's record and announces it only when it differs from the
 * last one. Initialize, UpdateState and the buy, select and deselect calls go through ChangeState,
 * the one place that assigns the state.
 */
#include "store/ProductSO.h"

#include "platform/scene/Registry.h"
#include "platform/scene/Validation.h"
#include "store/Store.h"

namespace store {

void ProductSO::Initialize(Store* store, int id) {
    store_ = store;
    id_ = id;
    UpdateState();
}

bool ProductSO::UpdateState() {
    const Store* s = store_.get();
    if (!s) return false;
    // Tested first because a selected product is also owned and would otherwise come out as
    // Bought.
    if (s->GetIDSelectedProduct() == id_) return ChangeState(ProductStatue::Selected);
    return ChangeState(s->IsBoughtProduct(id_) ? ProductStatue::Bought : ProductStatue::ForBuy);
}

bool ProductSO::ChangeState(ProductStatue newState) {
    if (newState == state_) return false;
    // Stored before the event, so a listener that calls state() sees the new value.
    state_ = newState;
    handleStateChanged.Invoke(newState);
    return true;
}

void ProductSO::Validate(platform::ValidationReport& report) {
    if (title_.empty()) report.Problem("title", "a product needs a title for its card");
    if (price_ < 0) report.Problem("price", "a price cannot be negative");
}

void ProductSO::Describe(platform::Fields& f) {
    f("price", price_)("title", title_)("look", look_);
}

GLOOP_REGISTER(ProductSO, "store.ProductSO");

}  // namespace store
