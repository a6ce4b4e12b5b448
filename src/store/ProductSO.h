#pragma once
// One catalogue entry: knows its place in its store and the state its view
// shows, and announces each change of that state. Owning and selecting are
// the store's rules; the product only follows.

#include <string>

#include "platform/core/Event.h"
#include "store/IProduct.h"
#include "store/ProductLook.h"
#include "store/ProductStatue.h"

namespace store {

class ProductSO : public Product {
public:
    platform::Event<ProductStatue> handleStateChanged;

    void Initialize(Store* store, int id) override;
    bool AllowBuy() override { return true; }
    bool Buy() override { return ChangeState(ProductStatue::Selected); }
    bool Selected() override { return ChangeState(ProductStatue::Selected); }
    bool AllowSelect() override { return true; }
    bool Deselect() override { return ChangeState(ProductStatue::Bought); }
    bool UpdateState() override;

    // False when the state is already `newState` (nothing is announced then).
    bool ChangeState(ProductStatue newState);

    int id() const { return id_; }
    // Carried for the card; no rule reads it.
    int price() const { return price_; }
    Store* store() const { return store_.get(); }
    ProductStatue state() const { return state_; }
    const std::string& title() const { return title_; }
    const ProductLook& look() const { return look_; }

    void Validate(platform::ValidationReport& report) override;
    void Describe(platform::Fields& f) override;

private:
    int id_ = -1;
    int price_ = 0;
    platform::Ref<Store> store_;
    ProductStatue state_ = ProductStatue::Non;
    std::string title_;
    ProductLook look_;
};

}  // namespace store
