#pragma once
// Base of the main canvas's panels: shown and hidden by activating the
// panel's own object, with hooks for what a panel does around that.

#include "platform/core/Component.h"
#include "ui/IPanel.h"

namespace core::ui {

class MainCanvasManager;

class Panel : public platform::Behaviour, public IPanel {
public:
    void Show() override;
    void Hide() override;
    virtual void Initialize(MainCanvasManager* mainCanvas);
    virtual void OnShowed() {}
    virtual void OnHided() {}

    MainCanvasManager* mainCanvasManager() const { return _mainCanvasManager.get(); }

    void Describe(platform::Fields& f) override;

protected:
    platform::Ref<MainCanvasManager> _mainCanvasManager;
};

}  // namespace core::ui
