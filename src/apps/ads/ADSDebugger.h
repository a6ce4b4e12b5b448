#pragma once
// An ads provider that shows nothing: it writes what a network would do to
// the log and reports every format as available. A show is over as soon as
// it is logged, so its callbacks are called at once: the caller sees the
// same close and completion as with a real provider.

#include <string>

#include "apps/ads/IADS.h"

namespace apps {

class ADSDebugger : public IADS {
public:
    explicit ADSDebugger(const std::string& key);

    bool useBanner() const override { return useBanner_; }
    void SetUseBanner(bool value) override { useBanner_ = value; }
    bool useInterstitial() const override { return useInterstitial_; }
    void SetUseInterstitial(bool value) override { useInterstitial_ = value; }
    bool useRewardedVideo() const override { return useRewardedVideo_; }
    void SetUseRewardedVideo(bool value) override { useRewardedVideo_ = value; }

    void LoadBanner() override;
    void LoadInterstitial() override;
    void LoadRewardedVideo() override;
    bool IsInterstitialAvailable() override { return true; }
    bool IsRewardedideoAvailable() override { return true; }

    bool DisplayBanner() override;
    void HideBanner() override;
    bool ShowInterstitial(const std::string& placementName, Callback onClose) override;
    bool ShowRewardedVideo(const std::string& placementName, Callback onCompleted,
                           Callback onClose) override;

private:
    bool useBanner_ = false;
    bool useInterstitial_ = false;
    bool useRewardedVideo_ = false;
};

}  // namespace apps
