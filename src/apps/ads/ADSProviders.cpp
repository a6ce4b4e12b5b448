/*
 * Turns a provider type into a provider object whose three use flags come from the settings.
 * Ownership passes to the caller, and a null result means running without ads.
 */
#include "apps/ads/ADSProviders.h"

#include "apps/ads/ADSDebugger.h"
#include "apps/ads/ADSSimulator.h"

namespace apps {

std::unique_ptr<IADS> MakeADSProvider(ShowADSType type, const std::string& key,
                                      const ADSInfo& info) {
    switch (type) {
        case ShowADSType::Simulator:
            return std::make_unique<ADSSimulator>(key, info.useBanner, info.useInterstitial,
                                                  info.useRewardedVideo);
        case ShowADSType::Debug: {
            // This constructor is given only the key, so the flags follow through the setters.
            auto debugger = std::make_unique<ADSDebugger>(key);
            debugger->SetUseBanner(info.useBanner);
            debugger->SetUseInterstitial(info.useInterstitial);
            debugger->SetUseRewardedVideo(info.useRewardedVideo);
            return debugger;
        }
        // There is no default case: an unlisted value skips the switch and ends at the same null
        // as Non.
        case ShowADSType::Non:
            break;
    }
    return nullptr;
}

}  // namespace apps
