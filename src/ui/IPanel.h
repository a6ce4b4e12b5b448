#pragma once
// What the canvas manager asks of a panel.

namespace core::ui {

class IPanel {
public:
    virtual ~IPanel() = default;
    virtual void Show() = 0;
    virtual void Hide() = 0;
};

}  // namespace core::ui
