#pragma once
// An ads provider: what ADSManager asks of whatever shows the advertisements
// (the on-screen simulator, the log-only debugger). Callbacks take nothing
// and may be empty; a provider calls them on the main thread.

#include <functional>
#include <string>

#include "analytics/IApplication.h"

namespace apps {

class IADS : public IApplication {
public:
    using Callback = std::function<void()>;

    virtual bool useBanner() const = 0;
    virtual void SetUseBanner(bool value) = 0;
    virtual bool useInterstitial() const = 0;
    virtual void SetUseInterstitial(bool value) = 0;
    virtual bool useRewardedVideo() const = 0;
    virtual void SetUseRewardedVideo(bool value) = 0;

    virtual void LoadBanner() = 0;
    virtual void LoadInterstitial() = 0;
    virtual void LoadRewardedVideo() = 0;
    virtual bool IsInterstitialAvailable() = 0;
    virtual bool IsRewardedideoAvailable() = 0;

    virtual bool DisplayBanner() = 0;
    virtual void HideBanner() = 0;
    // Calls `onClose` when the player closes the interstitial.
    virtual bool ShowInterstitial(const std::string& placementName, Callback onClose) = 0;
    // `onCompleted` when watched to the end, `onClose` when dismissed before.
    virtual bool ShowRewardedVideo(const std::string& placementName, Callback onCompleted,
                                   Callback onClose) = 0;
};

}  // namespace apps
