#include "apps/ads/ADSDebugger.h"

#include "apps/ads/KeyMask.h"
#include "platform/core/Log.h"

namespace apps {

using platform::Log;

ADSDebugger::ADSDebugger(const std::string& key) {
    Log::Info("The ADS is intialized with key: " + MaskKey(key));
}

void ADSDebugger::LoadBanner() {
    Log::Info("The Banner ad is Loaded.");
}

void ADSDebugger::LoadInterstitial() {
    Log::Info("The Interstitial ad is Loaded.");
}

void ADSDebugger::LoadRewardedVideo() {
    Log::Info("The RewardsVideo ad is Loaded.");
}

bool ADSDebugger::DisplayBanner() {
    Log::Info("The Banner ad is Displayed.");
    return true;
}

void ADSDebugger::HideBanner() {
    Log::Info("The Banner ads is Hided.");
}

bool ADSDebugger::ShowInterstitial(const std::string&, Callback onClose) {
    Log::Info("Show Interstitial ad.");
    // Nothing stays on screen, so the ad is closed as soon as it is shown.
    if (onClose) onClose();
    return true;
}

bool ADSDebugger::ShowRewardedVideo(const std::string&, Callback onCompleted, Callback) {
    Log::Info("Show RewardsVideo ad.");
    Log::Info("RewardsVideo ad is completed.");
    // A completion that is reported is a completion that is paid.
    if (onCompleted) onCompleted();
    return true;
}

}  // namespace apps
