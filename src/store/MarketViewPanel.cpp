/*
 * Switches one store screen between its pages, with at most one of them as the current page. Start
 * or the first Show, whichever comes first, initialises the pages; ShowStore then hides the
 * current page before it shows the next, and Hide closes the page along with the screen. The
 * random buy goes to whichever page is current.
 */
#include "store/MarketViewPanel.h"

#include <fmt/format.h>

#include "platform/core/Fields.h"
#include "platform/core/Log.h"
#include "platform/scene/Registry.h"
#include "platform/scene/Validation.h"
#include "platform/ui/UiEvent.h"
#include "store/StoreViewPanel.h"

namespace store {

void MarketViewPanel::Start() {
    InitializePages();
}

void MarketViewPanel::InitializePages() {
    // Start and Show both come here, and a second pass would initialise pages that may already be
    // on show.
    if (isInited_) return;
    // Each page gets its slot number, the id ShowStore takes. An empty slot is skipped without
    // renumbering: with slot 1 empty, the third page still gets 2.
    for (size_t i = 0; i < _storesPanels.size(); ++i)
        if (StoreViewPanel* page = _storesPanels[i].get())
            page->Initialize(this, static_cast<int>(i));
    isInited_ = true;
}

void MarketViewPanel::Show() {
    // Opened before its first frame (a button pressed on the frame it
    // appeared): the pages are built first, or they would hide themselves
    // after being shown.
    InitializePages();
    if (platform::SceneObject* panel = _myPanel.get()) panel->SetActive(true);
    ShowStore(_indexDefaultPanel);
}

void MarketViewPanel::Hide() {
    if (platform::SceneObject* panel = _myPanel.get()) panel->SetActive(false);
    if (StoreViewPanel* page = currentPanelView_.get()) page->Hide();
    // With no current page, OnClickRandomBuy does nothing and the next ShowStore has no page to
    // hide.
    currentPanelView_ = nullptr;
}

void MarketViewPanel::ShowStore(int idPanel) {
    // Checked before anything is hidden, so a bad id leaves the current page up: with 3 pages, 0
    // to 2 pass, while -1 and 3 are logged and dropped.
    if (idPanel < 0 || idPanel >= static_cast<int>(_storesPanels.size())) {
        platform::Log::Error("The store screen has no page {}", idPanel);
        return;
    }
    if (StoreViewPanel* page = currentPanelView_.get()) page->Hide();
    currentPanelView_ = _storesPanels[idPanel];
    if (StoreViewPanel* page = currentPanelView_.get()) page->Show();
}

void MarketViewPanel::OnClickRandomBuy() {
    if (StoreViewPanel* page = currentPanelView_.get()) page->RandomBuyProduct();
}

bool MarketViewPanel::isShown() const {
    const platform::SceneObject* panel = _myPanel.get();
    return panel && panel->activeInHierarchy();
}

void MarketViewPanel::Validate(platform::ValidationReport& report) {
    if (!_myPanel) report.Problem("_myPanel", "the store screen needs its root object");
    if (_storesPanels.empty()) report.Problem("_storesPanels", "the store screen has no pages");
    for (size_t i = 0; i < _storesPanels.size(); ++i)
        if (!_storesPanels[i]) report.Problem(fmt::format("_storesPanels[{}]", i), "no page");
    if (_indexDefaultPanel < 0 || _indexDefaultPanel >= static_cast<int>(_storesPanels.size()))
        report.Problem("_indexDefaultPanel", fmt::format("{} is not one of the {} pages",
                                                         _indexDefaultPanel, _storesPanels.size()));
}

void MarketViewPanel::Describe(platform::Fields& f) {
    f("_indexDefaultPanel", _indexDefaultPanel)("_myPanel", _myPanel)("_storesPanels",
                                                                      _storesPanels);
}

GLOOP_REGISTER(MarketViewPanel, "store.MarketViewPanel");
GLOOP_UI_ACTION(MarketViewPanel, Show);
GLOOP_UI_ACTION(MarketViewPanel, Hide);
GLOOP_UI_ACTION(MarketViewPanel, OnClickRandomBuy);

}  // namespace store
