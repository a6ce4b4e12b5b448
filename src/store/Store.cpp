/*
 * Keeps one store's record, an owned flag per product and the selected id, in step with the
 * products' states and the save file. Initialize loads the record, fits it to the catalogue and
 * only then hands each product its index, because products work out their state from the record.
 * Selecting and buying follow one path: check, deselect the old product, change the record, update
 * the product, announce through handleRefresh, save. A product's index is both its id and the
 * position of its flag, so reordering the catalogue moves ownership to other products.
 */
#include "store/Store.h"

#include <set>

#include <fmt/format.h>

#include "persistence/Data.h"
#include "persistence/ObjectSaver.h"
#include "platform/core/Fields.h"
#include "platform/core/Log.h"
#include "platform/scene/Content.h"
#include "platform/scene/Registry.h"
#include "platform/scene/Validation.h"
#include "store/CoinsData.h"

namespace store {

// Store files are named after data::Data although they hold a StoreData;
// stored files rely on that name (data.DataStore0.json.json).
using FileNameRecord = data::Data;

std::string Store::GetKey() const {
    // Store 0 gets "Store0.json"; giving a store another id makes it look for another record.
    return "Store" + std::to_string(_idStore) + ".json";
}

void Store::Initialize() {
    LoadData();
    InitializeProducts();
}

void Store::LoadData() {
    _data = data::ObjectSaver::Load<FileNameRecord>(GetKey(), _data);
    // A stored record can come from a catalogue of another size, while buying and selecting rely
    // on one flag per product. Save is not called here, so the corrected record is written with
    // the next change.
    FitRecordToCatalogue();
}

void Store::FitRecordToCatalogue() {
    const size_t total = _products.size();
    std::vector<bool>& owned = _data.isBoughtProducts;
    // The catalogue grew (a new product is not owned) or shrank (the flags
    // of products that are gone mean nothing): owned products keep their flag.
    if (owned.size() > total)
        platform::Log::Info(
            "{}: the record owns {} products, the catalogue has {}; the extra flags are dropped",
            GetKey(), owned.size(), total);
    // Two flags for four products gain two false ones; five flags for three products keep the
    // first three. The selection check below indexes the resized flags.
    owned.resize(total, false);

    const int selected = _data.idSelectedProduct;
    // With 3 products, ids from 3 up are outside. Testing this first keeps owned[selected] below
    // within bounds.
    if (selected >= static_cast<int>(total)) {
        data::ObjectSaver::KeepAside<FileNameRecord>(
            GetKey(),
            fmt::format("the record under \"{}\" selects product {}, outside the catalogue of {}; "
                        "none is selected",
                        GetKey(), selected, total));
        _data.idSelectedProduct = -1;
    } else if (selected < -1) {
        _data.idSelectedProduct = -1;
    } else if (selected >= 0 && !owned[selected]) {
        // Only an owned product can be selected: the selection is what the
        // player had, so it stays and is owned.
        owned[selected] = true;
    }
}

void Store::Save() {
    // A failed write is logged but not passed on: SelectProduct and BuyProduct still return true.
    if (!data::ObjectSaver::Save<FileNameRecord>(GetKey(), _data))
        platform::Log::Error("The store {} was not saved; its purchases are kept for this run",
                             GetKey());
}

void Store::ResetData() {
    if (_products.empty()) return;
    _data.isBoughtProducts.assign(_products.size(), false);
    _data.isBoughtProducts[0] = true;
    _data.idSelectedProduct = 0;
    // UpdateState reads the record, so the record has to be rewritten first.
    RefreshProducts();
    if (IProduct* first = _products[0].get()) handleRefresh.Invoke(first, ProductStatue::Selected);
    Save();
}

void Store::InitializeProducts() {
    for (size_t i = 0; i < _products.size(); ++i)
        if (Product* p = _products[i].get()) p->Initialize(this, static_cast<int>(i));
}

void Store::RefreshProducts() {
    for (const auto& p : _products)
        if (p) p->UpdateState();
}

bool Store::InRange(int idProduct) const {
    if (idProduct >= 0 && idProduct < GetTotalProducts()) return true;
    platform::Log::Error("The id is out of array lenght: ID {}, Array Lenght: {}", idProduct,
                         GetTotalProducts());
    return false;
}

void Store::DeselectProduct() {
    const int selected = _data.idSelectedProduct;
    if (selected < 0 || selected >= GetTotalProducts()) return;
    Product* p = _products[selected].get();
    if (!p) return;
    // Only the product changes here. The record keeps the old id until the caller overwrites it,
    // so a RefreshProducts at this point would make the product Selected again.
    p->Deselect();
    handleRefresh.Invoke(p, ProductStatue::Bought);
}

bool Store::AllowSelect(int idProduct) {
    if (!InRange(idProduct)) return false;
    Product* p = _products[idProduct].get();
    // The product already selected is refused, so choosing it again causes no announcement and no
    // save.
    return p && IsBoughtProduct(idProduct) && idProduct != _data.idSelectedProduct &&
           p->AllowSelect();
}

bool Store::SelectProduct(int idProduct) {
    if (!AllowSelect(idProduct)) return false;
    // Must run before the new id is stored, because it finds the old product through
    // idSelectedProduct. With 1 selected and 2 chosen, product 1 turns Bought, then 2 turns
    // Selected.
    DeselectProduct();
    _data.idSelectedProduct = idProduct;
    Product* p = _products[idProduct].get();
    // No null check is needed: AllowSelect has already refused bad ids and empty slots.
    p->Selected();
    handleRefresh.Invoke(p, ProductStatue::Selected);
    Save();
    return true;
}

bool Store::AllowBuy(int idProduct) {
    if (!InRange(idProduct)) return false;
    Product* p = _products[idProduct].get();
    return p && !IsBoughtProduct(idProduct) && p->AllowBuy();
}

bool Store::BuyProduct(int idProduct) {
    if (!AllowBuy(idProduct)) return false;
    DeselectProduct();
    _data.idSelectedProduct = idProduct;
    // A bought product is selected at once, and both fields change before its announcement, so
    // listeners find it owned and selected.
    _data.isBoughtProducts[idProduct] = true;
    Product* p = _products[idProduct].get();
    p->Buy();
    handleRefresh.Invoke(p, ProductStatue::Selected);
    Save();
    return true;
}

int Store::GetTotalCoins() const {
    const engine::coin::CoinsData* coins = _coinData.get();
    return coins ? coins->totalCoins() : 0;
}

IProduct* Store::GetProduct(int idProduct) const {
    if (!InRange(idProduct)) return nullptr;
    return _products[idProduct].get();
}

bool Store::IsBoughtProduct(int idProduct) const {
    // Bounded by the flags, not the catalogue, and silent: an id such as -1 is simply not owned,
    // where InRange would log an error.
    return idProduct >= 0 && idProduct < static_cast<int>(_data.isBoughtProducts.size()) &&
           _data.isBoughtProducts[idProduct];
}

void Store::Validate(platform::ValidationReport& report) {
    if (_idStore < 0) {
        report.Problem("_idStore",
                       "unset: every store needs an id of its own, which names its save file");
    } else if (platform::Content::Exists()) {
        // Two stores with one id would write one file.
        for (const auto& [path, asset] : platform::Content::Get().loadedAssets()) {
            const auto* other = dynamic_cast<const Store*>(asset.get());
            if (other && other != this && other->_idStore == _idStore)
                report.Problem("_idStore",
                               fmt::format("{} is also the id of {}; both would save to {}",
                                           _idStore, path, GetKey()));
        }
    }
    // A product knows one store and one place in it.
    if (platform::Content::Exists()) {
        for (const auto& [path, asset] : platform::Content::Get().loadedAssets()) {
            const auto* other = dynamic_cast<const Store*>(asset.get());
            if (!other || other == this) continue;
            // The pointer is tested before comparing, so empty slots in two stores do not count as
            // a shared product.
            for (size_t i = 0; i < _products.size(); ++i)
                for (const auto& theirs : other->_products)
                    if (_products[i] && theirs == _products[i])
                        report.Problem(
                            fmt::format("_products[{}]", i),
                            fmt::format("the product is also in the catalogue of {}", path));
        }
    }
    if (_products.empty()) report.Problem("_products", "the catalogue is empty");
    // Repeats are found by pointer: for A, B, A only the last slot is reported as a repeat.
    std::set<const Product*> seen;
    for (size_t i = 0; i < _products.size(); ++i) {
        const Product* p = _products[i].get();
        if (!p) {
            report.Problem(fmt::format("_products[{}]", i), "no product");
        } else if (!seen.insert(p).second) {
            report.Problem(fmt::format("_products[{}]", i),
                           "the product is in the catalogue twice");
        }
    }
    if (_data.isBoughtProducts.size() != _products.size())
        report.Problem("_data.isBoughtProducts",
                       fmt::format("{} owned flags for {} products: one flag per product is needed",
                                   _data.isBoughtProducts.size(), _products.size()));
    const int selected = _data.idSelectedProduct;
    // A negative id passes, as a store may have nothing selected.
    if (selected >= GetTotalProducts())
        report.Problem(
            "_data.idSelectedProduct",
            fmt::format("selects product {} of a catalogue of {}", selected, GetTotalProducts()));
    else if (selected >= 0 && !IsBoughtProduct(selected))
        report.Problem("_data.idSelectedProduct",
                       fmt::format("selects product {}, which is not owned", selected));
}

void Store::Describe(platform::Fields& f) {
    f("_coinData", _coinData)("_data", _data)("_idStore", _idStore)("_products", _products);
}

GLOOP_REGISTER(Store, "store.Store");

}  // namespace store
