/*
 * Binds one card to one product: Initialize paints the fixed parts from the product's look, shows
 * its present state and subscribes to later changes. UpdateStatue tracks the state object on show
 * in _currentObject and switches it off before the next one on. MakeSelect only passes the
 * product's id to the page; the look changes when the product announces a new state. The
 * subscription captures the card itself, so it is removed on rebinding, in OnDestroy and in the
 * destructor.
 */
#include "store/ProductView.h"

#include <functional>

#include "platform/core/Fields.h"
#include "platform/core/Log.h"
#include "platform/scene/Registry.h"
#include "platform/scene/Validation.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiEvent.h"
#include "store/ProductSO.h"
#include "store/StoreViewPanel.h"

namespace store {

namespace {
// An eye on the card is this tall and wide at a scale of 1.
constexpr float kEyeWidth = 24;
constexpr float kEyeHeight = 34;
}  // namespace

// Products live for the run, a card only as long as its page: a card that
// was never woken (its page hidden all along) gets no OnDestroy.
ProductView::~ProductView() {
    Unsubscribe();
}

void ProductView::Unsubscribe() {
    if (ProductSO* p = product_.get()) p->handleStateChanged.RemoveAll(this);
}

void ProductView::Initialize(StoreViewPanel* storePanel, IProduct* product) {
    // Done before product_ is replaced, since that reference is the way back to the old
    // subscription; binding the same product again would otherwise leave two subscriptions.
    Unsubscribe();
    storePanel_ = storePanel;
    // Anything but a ProductSO, null included, gives null here; the card then logs an error and
    // stays unsubscribed, with its earlier look.
    product_ = dynamic_cast<ProductSO*>(product);
    ProductSO* p = product_.get();
    if (!p) {
        platform::Log::Error("The product card '{}' was given no product it can show",
                             gameObject()->name);
        return;
    }
    PaintCard();
    // The present state has to be pulled once, as the event reports only later changes.
    UpdateStatue(p->state());
    p->handleStateChanged.Add(
        this, std::function<void(ProductStatue)>([this](ProductStatue s) { UpdateStatue(s); }));
}

void ProductView::UpdateStatue(ProductStatue statue) {
    if (statue == statue_) return;
    statue_ = statue;
    // _currentObject is also a described field, so scene data may name the object on show at
    // first, and this turns it off.
    if (platform::SceneObject* shown = _currentObject.get()) shown->SetActive(false);
    switch (statue) {
        case ProductStatue::Selected:
            _currentObject = _selected;
            break;
        case ProductStatue::ForBuy:
            _currentObject = _locked;
            break;
        case ProductStatue::Bought:
            _currentObject = _unselected;
            break;
        case ProductStatue::Non:
            _currentObject = nullptr;
            break;
    }
    if (platform::SceneObject* shown = _currentObject.get()) shown->SetActive(true);
}

void ProductView::SetHover(bool enableHover) {
    if (platform::SceneObject* hover = _hover.get()) hover->SetActive(enableHover);
}

bool ProductView::hovered() const {
    const platform::SceneObject* hover = _hover.get();
    return hover && hover->activeSelf();
}

void ProductView::MakeSelect() {
    StoreViewPanel* page = storePanel_.get();
    ProductSO* p = product_.get();
    if (page && p) page->SelectProduct(p->id());
}

void ProductView::PaintCard() {
    const ProductSO* p = product_.get();
    if (!p) return;
    const ProductLook& look = p->look();
    if (platform::ui::Text* title = _title.get()) title->text = p->title();
    if (platform::ui::Image* swatch = _swatch.get()) swatch->color = look.swatch;
    for (const auto& ref : _accents)
        if (platform::ui::Image* accent = ref.get()) accent->color = look.accent;
    const bool eyes = look.showEyes;
    // An unset colour has alpha 0 and would leave the eyes invisible, so a dark default stands in.
    const platform::Color eyeColor =
        ProductLook::IsSet(look.eyeColor) ? look.eyeColor : platform::Color{0.23f, 0.18f, 0.25f, 1};
    // Both factors must be above zero: (1.5, 0.5) makes an eye 36 wide and 17 tall, while (1.5, 0)
    // counts as unset and leaves 24 by 34.
    const platform::Vector2 eyeScale =
        ProductLook::IsSet(look.eyeScale) ? look.eyeScale : platform::Vector2(1, 1);
    for (const auto& ref : _eyes) {
        platform::ui::Image* eye = ref.get();
        if (!eye) continue;
        eye->gameObject()->SetActive(eyes);
        eye->color = eyeColor;
        if (auto* r = eye->GetComponent<platform::ui::RectTransform>())
            r->sizeDelta = platform::Vector2(kEyeWidth * eyeScale.x, kEyeHeight * eyeScale.y);
    }
}

void ProductView::Validate(platform::ValidationReport& report) {
    if (!_selected) report.Problem("_selected", "the card needs its selected look");
    if (!_locked) report.Problem("_locked", "the card needs its locked look");
    if (!_unselected) report.Problem("_unselected", "the card needs its owned look");
    if (!_hover) report.Problem("_hover", "the card needs its highlight");
}

void ProductView::Describe(platform::Fields& f) {
    f("_selected", _selected)("_locked", _locked)("_unselected", _unselected)("_hover", _hover)(
        "_currentObject", _currentObject)("_title", _title)("_swatch", _swatch)(
        "_accents", _accents)("_eyes", _eyes);
}

GLOOP_REGISTER(ProductView, "store.ProductView");
GLOOP_UI_ACTION(ProductView, MakeSelect);

}  // namespace store
