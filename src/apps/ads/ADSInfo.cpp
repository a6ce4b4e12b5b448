/*
 * Lists the ads settings by name for a Fields visitor; a member left out is not visited.
 */
#include "apps/ads/ADSInfo.h"

#include "platform/core/Fields.h"

namespace apps {

void ADSInfo::Describe(platform::Fields& f) {
    f("useBanner", useBanner)("bannerPosition", bannerPosition)("useInterstitial", useInterstitial)(
        "showInterstitialEvery", showInterstitialEvery)("useRewardedVideo", useRewardedVideo);
}

}  // namespace apps
