#pragma once
// The ad network as the game's ad adapter sees it: initialisation, one banner,
// interstitials and rewarded videos by ad unit, and their callbacks. Every
// callback is delivered on the main thread, from the frame loop, never from
// inside the call that asked for it.

#include <string>

#include "platform/core/Event.h"

namespace platform::services {

// What the network tells about a failed load or display; the adapter logs it.
struct AdError {
    int code = 0;
    std::string message;
};

enum class BannerPosition { BottomCenter, TopCenter };

struct AdColor {
    float r = 0, g = 0, b = 0, a = 1;
};

// The callbacks of one ad format, each with the ad unit's identifier.
struct AdFormatEvents {
    Event<const std::string&> loaded;
    Event<const std::string&, const AdError&> loadFailed;
    Event<const std::string&> displayed;
    Event<const std::string&, const AdError&> displayFailed;
    Event<const std::string&> clicked;
    Event<const std::string&> hidden;
    Event<const std::string&> revenuePaid;
};

class IAdNetwork {
public:
    virtual ~IAdNetwork() = default;

    // True once the network has reported its initialisation.
    virtual bool IsInitialized() const = 0;
    virtual void SetSdkKey(const std::string& key) = 0;
    virtual void SetUserId(const std::string& userId) = 0;
    // Starts the network; `onInitialized` fires once when it is ready. A
    // second call while starting or started does nothing.
    virtual void Initialize() = 0;

    // One banner per unit. Created hidden; it loads on its own and reports
    // through `banner`.
    virtual void CreateBanner(const std::string& adUnitId, BannerPosition position) = 0;
    virtual void SetBannerBackgroundColor(const std::string& adUnitId, AdColor color) = 0;
    virtual void ShowBanner(const std::string& adUnitId) = 0;
    virtual void HideBanner(const std::string& adUnitId) = 0;

    // Asks for one ad of the unit; answered by `loaded` or `loadFailed`.
    virtual void LoadInterstitial(const std::string& adUnitId) = 0;
    virtual bool IsInterstitialReady(const std::string& adUnitId) const = 0;
    // Shows the loaded ad: `displayed` then `hidden`, or `displayFailed`.
    // Placement and custom data are optional (empty).
    virtual void ShowInterstitial(const std::string& adUnitId, const std::string& placement = {},
                                  const std::string& customData = {}) = 0;

    virtual void LoadRewardedAd(const std::string& adUnitId) = 0;
    virtual bool IsRewardedAdReady(const std::string& adUnitId) const = 0;
    // As ShowInterstitial; `rewardReceived` comes only when the video was
    // watched to its end, before or after `hidden`.
    virtual void ShowRewardedAd(const std::string& adUnitId, const std::string& placement = {},
                                const std::string& customData = {}) = 0;

    Event<> onInitialized;
    AdFormatEvents interstitial;
    AdFormatEvents rewarded;
    Event<const std::string&> rewardReceived;
    AdFormatEvents banner;
    Event<const std::string&> bannerExpanded;
    Event<const std::string&> bannerCollapsed;

    // The network of the running game; null until one is installed.
    static IAdNetwork* current();
    // Installs `network` (not owned; null removes it).
    static void SetCurrent(IAdNetwork* network);
};

// The SDK key as it may appear in a log: all but its last 4 characters masked.
std::string MaskKey(const std::string& key);

}  // namespace platform::services
