#pragma once
// A centred label whose text can change while shown: the placement caption.

#include <string>

#include "apps/ads/adsview/GUIView.h"
#include "platform/ui/Gui.h"

namespace apps::adsview {

class GUIText : public GUIView {
public:
    void Initialize(const std::string& content, const platform::Rect& rect) override;
    void Initialize(const std::string& content, const platform::Rect& rect,
                    const std::string& text);
    void SetText(const std::string& text) { _text = text; }
    const std::string& text() const { return _text; }
    void Draw() override;

private:
    std::string _text;
    platform::GuiStyle _style;
};

}  // namespace apps::adsview
