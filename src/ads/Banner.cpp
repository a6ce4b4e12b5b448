/*
 * Creates the banner on the current network and asks for it to be shown, once right away and once
 * more at the first load report. One flag guards each of the two steps until Reset clears them.
 */
#include "ads/Banner.h"

#include "ads/AdsSettings.h"
#include "platform/core/Log.h"
#include "platform/core/StaticState.h"
#include "platform/services/IAdNetwork.h"

namespace ADSIntegration {

using platform::services::IAdNetwork;

namespace {
platform::StaticReset s_reset{&Banner::Reset};
}

void Banner::InitializeBannerAds() {
    IAdNetwork* network = IAdNetwork::current();
    if (!network || _isCreated) return;
    _isCreated = true;
    const std::string& unit = AdsSettings::current().bannerAdUnitId;
    network->CreateBanner(unit, platform::services::BannerPosition::BottomCenter);
    network->SetBannerBackgroundColor(unit, {0, 0, 0, 0});
    // Failures, clicks, revenue, expanding and collapsing change nothing: the
    // network loads the banner again by itself.
    network->banner.loaded.Add(&Banner::OnBannerAdLoadedEvent);
    network->ShowBanner(unit);
}

void Banner::OnBannerAdLoadedEvent(const std::string& adUnitId) {
    // Later loads of the banner stop here, so ShowBanner is not repeated at each of them.
    if (_isShowing) return;
    if (IAdNetwork* network = IAdNetwork::current()) network->ShowBanner(adUnitId);
    _isShowing = true;
}

void Banner::Reset() {
    _isShowing = false;
    _isCreated = false;
}

}  // namespace ADSIntegration
