#pragma once
// A filled box with a caption: the banner strip and the full-screen backdrop.

#include "apps/ads/adsview/GUIView.h"

namespace apps::adsview {

class GUIBox : public GUIView {
public:
    // A full-screen ad hides the game behind it: drawn without the skin's
    // see-through fill.
    bool opaque = false;

    void Draw() override;
};

}  // namespace apps::adsview
