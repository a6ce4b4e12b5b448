#pragma once
// A button that calls its handler in the GUI pass it is clicked in.

#include <functional>
#include <string>

#include "apps/ads/adsview/GUIView.h"

namespace apps::adsview {

class GUIButton : public GUIView {
public:
    using GUIView::Initialize;
    void Initialize(const std::string& content, const platform::Rect& rect,
                    std::function<void()> onClick);
    void Draw() override;

private:
    std::function<void()> _onClick;
};

}  // namespace apps::adsview
