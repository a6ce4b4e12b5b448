#pragma once
// The store screen: its pages (one per store) behind tab buttons. Opening it
// shows the default page; pressing a tab shows that page instead.

#include <vector>

#include "platform/core/Component.h"
#include "ui/IPanel.h"

namespace store {

class StoreViewPanel;

class MarketViewPanel : public platform::Behaviour, public core::ui::IPanel {
public:
    // Builds every page once, hidden.
    void Start() override;
    // The store button: the screen with its default page.
    void Show() override;
    // The close button.
    void Hide() override;
    // Hides the page shown, shows page `idPanel`; nothing for an id that is no page.
    void ShowStore(int idPanel);
    // The random-buy button: the shown page's random buy.
    void OnClickRandomBuy();

    StoreViewPanel* currentPanelView() const { return currentPanelView_.get(); }
    bool isInited() const { return isInited_; }
    bool isShown() const;
    const std::vector<platform::Ref<StoreViewPanel>>& storesPanels() const { return _storesPanels; }

    void Validate(platform::ValidationReport& report) override;
    void Describe(platform::Fields& f) override;

private:
    void InitializePages();

    int _indexDefaultPanel = 0;
    platform::Ref<platform::SceneObject> _myPanel;
    std::vector<platform::Ref<StoreViewPanel>> _storesPanels;
    platform::Ref<StoreViewPanel> currentPanelView_;
    bool isInited_ = false;
};

}  // namespace store
