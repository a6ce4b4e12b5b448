/*
 * Builds one card per catalogue entry, shows and hides the page with its tab mark, and runs the
 * random buy as a routine. Initialize has to come first, because it fills productsView_, from
 * which the random buy draws its candidates. RandomBuyProduct collects the cards still for buy and
 * gives them to WaitAndUpdateHover, which moves productView_ from card to card and at the end
 * passes it to BuyProduct. isRandoming_ stays set from the request until the routine ends or
 * OnDisable cuts it off.
 */
#include "store/StoreViewPanel.h"

#include "platform/core/Fields.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/scene/Registry.h"
#include "platform/scene/SceneBuilder.h"
#include "platform/scene/Template.h"
#include "platform/scene/Validation.h"
#include "platform/ui/Button.h"
#include "platform/ui/LayoutGroup.h"
#include "platform/ui/RectTransform.h"
#include "store/MarketViewPanel.h"
#include "store/ProductSO.h"
#include "store/ProductView.h"
#include "store/Store.h"

namespace store {

void StoreViewPanel::Initialize(MarketViewPanel* marketView, int id) {
    id_ = id;
    marketView_ = marketView;
    Store* s = _store.get();
    platform::ui::RectTransform* contents = _contents.get();
    if (!built_ && s && contents) {
        // Sized up front with nulls, so that a card's index stays its catalogue id even when an
        // earlier card could not be built.
        productsView_.assign(s->GetTotalProducts(), nullptr);
        for (int i = 0; i < s->GetTotalProducts(); ++i) {
            platform::SceneObject* card =
                platform::Instantiate(_productViewPrefab.get(), &contents->transform());
            ProductView* view = card ? card->GetComponent<ProductView>() : nullptr;
            if (!view) {
                platform::Log::Error(
                    "The store page '{}': its card template has no store.ProductView on its root",
                    gameObject()->name);
                continue;
            }
            productsView_[i] = view;
            view->Initialize(this, s->GetProduct(i));
        }
        // Set only once the store and the container were both there, so a call made without them
        // leaves the building to a later one.
        built_ = true;
    }
    if (platform::ui::Button* header = _headerButton.get()) {
        // Removed before it is added, so that calling Initialize again does not make one click
        // open the page twice.
        header->onClick.RemoveListener(this, &StoreViewPanel::OnHeaderClicked);
        header->onClick.AddListener(this, &StoreViewPanel::OnHeaderClicked);
    }
    if (contents) platform::ui::LayoutRebuilder::ForceRebuildLayoutImmediate(*contents);
    Hide();
}

void StoreViewPanel::OnHeaderClicked() {
    if (MarketViewPanel* market = marketView_.get()) market->ShowStore(id_);
}

void StoreViewPanel::Show() {
    if (platform::ui::RectTransform* contents = _contents.get())
        contents->gameObject()->SetActive(true);
    if (platform::SceneObject* mark = _tabSelected.get()) mark->SetActive(true);
}

void StoreViewPanel::Hide() {
    if (platform::ui::RectTransform* contents = _contents.get())
        contents->gameObject()->SetActive(false);
    if (platform::SceneObject* mark = _tabSelected.get()) mark->SetActive(false);
}

void StoreViewPanel::RandomBuyProduct() {
    if (isRandoming_) return;
    std::vector<platform::Ref<ProductView>> products;
    // Kept as Refs because the list lives across the routine's waits, during which a card can be
    // destroyed.
    for (ProductView* v : GetProductViewForBuy())
        products.emplace_back(v);
    isRandoming_ = true;
    StartRoutine(WaitAndUpdateHover(std::move(products), _randomSteps));
}

std::vector<ProductView*> StoreViewPanel::GetProductViewForBuy() const {
    std::vector<ProductView*> forBuy;
    // Empty slots, left by cards that failed to build or are gone, are passed over.
    for (const auto& ref : productsView_)
        if (ProductView* v = ref.get(); v && v->statue() == ProductStatue::ForBuy)
            forBuy.push_back(v);
    return forBuy;
}

platform::Routine StoreViewPanel::WaitAndUpdateHover(
    std::vector<platform::Ref<ProductView>> products, int step) {
    // The routine restarts itself hop by hop, as a loop: one wait per hop.
    while (true) {
        co_await platform::Seconds{_updateEvery};
        // The step is tested before it is lowered, so a count of 7 gives eight hops (7 down to 0)
        // and the buy comes after a ninth wait: 4.5 seconds at 0.5 a wait.
        if (step < 0) {
            if (ProductView* v = productView_.get()) v->SetHover(false);
            BuyProduct(productView_.get());
            isRandoming_ = false;
            co_return;
        }
        // Cards destroyed during the wait go first, so the draw below is made among live ones and
        // never from an empty list.
        std::erase_if(products, [](const platform::Ref<ProductView>& v) { return !v; });
        if (products.empty()) {
            // Nothing left to buy: the page is free for the next request.
            isRandoming_ = false;
            co_return;
        }
        step -= 1;
        // The old highlight goes off before the draw: the same card can come up twice running and
        // must end up lit.
        if (ProductView* v = productView_.get()) v->SetHover(false);
        productView_ =
            products[platform::Random::Range(0, static_cast<int>(products.size()))].get();
        if (ProductView* v = productView_.get()) v->SetHover(true);
    }
}

void StoreViewPanel::BuyProduct(ProductView* productView) {
    Store* s = _store.get();
    const ProductSO* p = productView ? productView->product() : nullptr;
    // A null card is accepted here, as the highlighted one may have gone during the last wait.
    if (!s || !p) return;
    s->BuyProduct(p->id());
    s->SelectProduct(p->id());
}

bool StoreViewPanel::SelectProduct(int idProduct) {
    Store* s = _store.get();
    return s && s->SelectProduct(idProduct);
}

void StoreViewPanel::OnDisable() {
    if (!isRandoming_) return;
    // The stopped routine never reaches its own clean-up, so the highlight and the flag are reset
    // here.
    StopAllRoutines();
    if (ProductView* v = productView_.get()) v->SetHover(false);
    isRandoming_ = false;
}

void StoreViewPanel::OnDestroy() {
    // The button may outlive the page and must not keep a listener that points to it.
    if (platform::ui::Button* header = _headerButton.get())
        header->onClick.RemoveListener(this, &StoreViewPanel::OnHeaderClicked);
}

// _tabSelected is not required: Show and Hide skip it when empty. Zero steps is accepted and still
// gives one hop before the buy.
void StoreViewPanel::Validate(platform::ValidationReport& report) {
    if (!_store) report.Problem("_store", "the page needs its store");
    if (!_contents) report.Problem("_contents", "the page needs a container for its cards");
    if (!_headerButton) report.Problem("_headerButton", "the page needs its tab button");
    if (!_productViewPrefab)
        report.Problem("_productViewPrefab", "the page needs its card template");
    if (_randomSteps < 0) report.Problem("_randomSteps", "cannot be negative");
    if (_updateEvery < 0) report.Problem("_updateEvery", "cannot be negative");
}

void StoreViewPanel::Describe(platform::Fields& f) {
    f("_store", _store)("_contents", _contents)("_headerButton", _headerButton)(
        "_productViewPrefab", _productViewPrefab)("_tabSelected", _tabSelected)(
        "_randomSteps", _randomSteps)("_updateEvery", _updateEvery);
}

GLOOP_REGISTER(StoreViewPanel, "store.StoreViewPanel");

}  // namespace store
