#pragma once
// One page of the store screen: a card per catalogue entry of its store, the
// page's tab, and the random buy, in which a highlight hops between the
// products not owned yet and the one it stops on is bought.

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Routine.h"
#include "ui/IPanel.h"

namespace platform {
class Template;
}
namespace platform::ui {
class Button;
class RectTransform;
}  // namespace platform::ui

namespace store {

class MarketViewPanel;
class ProductView;
class Store;

class StoreViewPanel : public platform::Behaviour, public core::ui::IPanel {
public:
    // Builds the cards (once) and hides the page.
    void Initialize(MarketViewPanel* marketView, int id);
    void Show() override;
    void Hide() override;

    // Starts the hops; ignored while a random buy runs.
    void RandomBuyProduct();
    // The cards whose product is not owned, in catalogue order.
    std::vector<ProductView*> GetProductViewForBuy() const;
    // Buys the card's product (then asks to select it, which changes nothing).
    void BuyProduct(ProductView* productView);
    bool SelectProduct(int idProduct);

    int id() const { return id_; }
    bool isRandoming() const { return isRandoming_; }
    MarketViewPanel* marketView() const { return marketView_.get(); }
    ProductView* productView() const { return productView_.get(); }
    const std::vector<platform::Ref<ProductView>>& productsView() const { return productsView_; }
    Store* store() const { return _store.get(); }
    platform::ui::Button* headerButton() const { return _headerButton.get(); }
    int randomSteps() const { return _randomSteps; }
    float updateEvery() const { return _updateEvery; }

    // A random buy cut off by the screen closing is dropped, so that the
    // page takes the next request.
    void OnDisable() override;
    void OnDestroy() override;
    void Validate(platform::ValidationReport& report) override;
    void Describe(platform::Fields& f) override;

private:
    void OnHeaderClicked();
    // One hop: waits, then moves the highlight or, past the last hop, buys.
    platform::Routine WaitAndUpdateHover(std::vector<platform::Ref<ProductView>> products,
                                         int step);

    platform::Ref<Store> _store;
    platform::Ref<platform::ui::RectTransform> _contents;
    platform::Ref<platform::ui::Button> _headerButton;
    platform::Ref<platform::Template> _productViewPrefab;
    // Shown with the page: the mark on its tab.
    platform::Ref<platform::SceneObject> _tabSelected;
    int _randomSteps = 7;
    float _updateEvery = 0.5f;

    int id_ = 0;
    bool isRandoming_ = false;
    bool built_ = false;
    platform::Ref<MarketViewPanel> marketView_;
    platform::Ref<ProductView> productView_;
    std::vector<platform::Ref<ProductView>> productsView_;
};

}  // namespace store
