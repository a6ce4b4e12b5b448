#pragma once
// A filled box with a caption: the banner strip and the full-screen backdrop.

#include "apps/ads/adsview/GUIView.h"

namespace apps::adsview {

class GUIBox : public GUIView {
public:
    void Draw() override;
};

}  // namespace apps::adsview
