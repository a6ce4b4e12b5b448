#pragma once
// A store: an ordered catalogue of cosmetic products, which of them the
// player owns and which one is selected. Buying unlocks a product and
// selects it; one product or none is selected. The record is saved in the
// store's own file (named by its _idStore) after every change.

#include <string>
#include <vector>

#include "persistence/DataContracts.h"
#include "persistence/ScriptableAsset.h"
#include "platform/core/Event.h"
#include "store/IProduct.h"
#include "store/ProductStatue.h"
#include "store/StoreData.h"

namespace engine::coin {
class CoinsData;
}

namespace store {

class Store : public engine::ScriptableAsset,
              public IAwake,
              public data::IData,
              public virtual engine::IResetData {
public:
    // (product, its new state), after each buy, select and deselect.
    platform::Event<IProduct*, ProductStatue> handleRefresh;

    void OnAwake() override { Initialize(); }
    // "Store" + the store id + ".json".
    std::string GetKey() const override;
    // Loads the record, fits it to the catalogue, then initialises every product.
    void Initialize() override;
    void Save() override;
    // The first product owned and selected, the others not owned; the
    // products follow at once and the record is saved.
    void ResetData() override;

    void InitializeProducts();
    void RefreshProducts();
    void LoadData();

    // Turns the selected product back into an owned one (the record keeps its id).
    void DeselectProduct();
    bool AllowSelect(int idProduct);
    // Selects an owned product that is not selected yet.
    bool SelectProduct(int idProduct);
    bool AllowBuy(int idProduct);
    // Unlocks and selects a product not owned yet. Takes no coins.
    bool BuyProduct(int idProduct);

    int GetTotalCoins() const;
    int GetTotalProducts() const { return static_cast<int>(_products.size()); }
    int GetIDSelectedProduct() const { return _data.idSelectedProduct; }
    // The catalogue entry, or null (with an error line) for an id outside it.
    IProduct* GetProduct(int idProduct) const;
    bool IsBoughtProduct(int idProduct) const;

    int idStore() const { return _idStore; }
    const StoreData& data() const { return _data; }

    void Validate(platform::ValidationReport& report) override;
    void Describe(platform::Fields& f) override;

private:
    // False, with the out-of-range line, for an id outside the catalogue.
    bool InRange(int idProduct) const;
    // A record written for a catalogue of another length, or naming a
    // selection outside it, is brought in line before anything indexes it.
    void FitRecordToCatalogue();

    platform::Ref<engine::coin::CoinsData> _coinData;
    StoreData _data;
    int _idStore = -1;
    std::vector<platform::Ref<Product>> _products;
};

}  // namespace store
