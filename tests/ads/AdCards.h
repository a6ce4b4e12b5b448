#pragma once
// Pressing the house network's card buttons through the pointer, as a player
// does, and reaching the network the running game installed.

#include "platform/app/Runtime.h"
#include "platform/core/Screen.h"
#include "platform/input/Pointer.h"
#include "platform/services/HouseAdNetwork.h"

namespace testing_support {

inline platform::services::HouseAdNetwork* HouseAds() {
    return dynamic_cast<platform::services::HouseAdNetwork*>(
        platform::services::IAdNetwork::current());
}

// Presses and releases at a GUI rectangle's centre (top left origin, y down),
// one frame each, then one frame at rest.
inline void ClickGuiRect(platform::Runtime& rt, const platform::Rect& rect) {
    const platform::Vector2 gui = rect.center();
    const platform::Vector2 at{gui.x, static_cast<float>(platform::Screen::height) - gui.y};
    auto saved = rt.hooks().pollInput;
    // The third frame lets the release go: a pointer nobody feeds keeps
    // reporting its last change.
    for (bool pressed : {true, false, false}) {
        rt.hooks().pollInput = [&] { platform::Pointer::Feed(pressed, at); };
        rt.Frame();
    }
    rt.hooks().pollInput = saved;
}

// The card's close button; false when no house card is up.
inline bool CloseAdCard(platform::Runtime& rt) {
    platform::services::HouseAdNetwork* ads = HouseAds();
    if (!ads || ads->cardKind() == platform::services::HouseAdNetwork::CardKind::None) return false;
    ClickGuiRect(rt, ads->CloseButtonRect());
    return ads->cardKind() == platform::services::HouseAdNetwork::CardKind::None;
}

}  // namespace testing_support
