#pragma once
// One product's card on a store page: shows the selected, owned or locked
// look as its product's state changes, and the random buy's highlight. The
// card's button selects the product through its page.

#include <vector>

#include "platform/core/Component.h"
#include "store/ProductStatue.h"

namespace platform::ui {
class Image;
class Text;
}  // namespace platform::ui

namespace store {

class IProduct;
class ProductSO;
class StoreViewPanel;

class ProductView : public platform::Behaviour {
public:
    ~ProductView() override;

    // Takes the page and the product, shows the product's state and follows it.
    void Initialize(StoreViewPanel* storePanel, IProduct* product);
    void UpdateStatue(ProductStatue statue);
    void SetHover(bool enableHover);
    // The card's button: asks the store to select this product.
    void MakeSelect();

    ProductStatue statue() const { return statue_; }
    ProductSO* product() const { return product_.get(); }
    bool hovered() const;
    platform::SceneObject* currentObject() const { return _currentObject.get(); }

    void OnDestroy() override { Unsubscribe(); }
    void Validate(platform::ValidationReport& report) override;
    void Describe(platform::Fields& f) override;

private:
    void Unsubscribe();
    // The card's title, colours and eyes from the product's look.
    void PaintCard();

    platform::Ref<platform::SceneObject> _selected;
    platform::Ref<platform::SceneObject> _locked;
    platform::Ref<platform::SceneObject> _unselected;
    platform::Ref<platform::SceneObject> _hover;
    platform::Ref<platform::SceneObject> _currentObject;
    platform::Ref<platform::ui::Text> _title;
    platform::Ref<platform::ui::Image> _swatch;
    std::vector<platform::Ref<platform::ui::Image>> _accents;
    std::vector<platform::Ref<platform::ui::Image>> _eyes;

    platform::Ref<StoreViewPanel> storePanel_;
    platform::Ref<ProductSO> product_;
    ProductStatue statue_ = ProductStatue::Non;
};

}  // namespace store
