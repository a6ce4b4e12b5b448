#pragma once
// An ads provider without any ad network: draws a banner strip, a full-screen
// interstitial with a close button and a full-screen rewarded video with a
// close and a "Completed" button, in the engine's immediate-mode GUI. Each
// format is loaded once per show and reloaded when it closes, as a network's
// would be. While a full-screen ad is up the canvas under it takes no
// pointer, and while a rewarded video is up the game's time stands still;
// both come back however the ad ends, also when its window vanishes.

#include <memory>
#include <string>

#include "apps/ads/IADS.h"
#include "apps/ads/adsview/Window.h"
#include "platform/core/Object.h"
#include "platform/ui/EventSystem.h"

namespace apps {

class ADSSimulator : public IADS {
public:
    // An empty key throws ArgumentEmptryOrNullException. Needs a running world
    // for its windows (made now, or on the first show if there is none yet).
    ADSSimulator(const std::string& key, bool useBanner, bool useInterstitial,
                 bool useRewardsVideo);
    // Destroys the windows and lets the game's time run again if a video was up.
    ~ADSSimulator() override;

    // Screen size over the reference 1080 × 1920, read from the current screen.
    static float widthScaling();
    static float heightScaling();

    bool useBanner() const override { return _useBanner; }
    void SetUseBanner(bool value) override;
    bool useInterstitial() const override { return _useInterstitial; }
    void SetUseInterstitial(bool value) override;
    bool useRewardedVideo() const override { return _useRewardsVideo; }
    void SetUseRewardedVideo(bool value) override;

    void LoadBanner() override;
    void LoadInterstitial() override;
    void LoadRewardedVideo() override;
    bool IsInterstitialAvailable() override;
    bool IsRewardedideoAvailable() override;

    bool DisplayBanner() override;
    void HideBanner() override;
    bool ShowInterstitial(const std::string& placementName, Callback onClosed) override;
    bool ShowRewardedVideo(const std::string& placementName, Callback onCompleted,
                           Callback onClosed) override;

    // The windows' buttons.
    void OnClickInterstitialClose();
    void OnCompletedRewardsVideo();
    void OnClickClosedRewardsVideo();

    bool bannerIsLoaded = false;
    bool interstitialIsLoaded = false;
    bool rewardsVideoIsLoaded = false;
    bool bannerIsDisplaying() const { return _bannerWindow && _bannerWindow->isEnable(); }
    bool interstitialIsDisplaying() const {
        return _interstitialWindow && _interstitialWindow->isEnable();
    }
    bool rewardsVideoIsDisplaying() const {
        return _rewardsVideoWindow && _rewardsVideoWindow->isEnable();
    }

    // For tests and screenshots: the window's scene object, null before it exists.
    platform::SceneObject* bannerObject() const;
    platform::SceneObject* interstitialObject() const;
    platform::SceneObject* rewardsVideoObject() const;

private:
    void CreateWindows();
    // Ends the rewarded video on screen: hides it, lets time run, reloads,
    // then gives the chosen callback (the other one is dropped).
    void EndRewardsVideo(bool completed);
    void PauseTime();
    void RestoreTime();
    // `covering` is the format's own flag: each full-screen ad uncovers once.
    void CoverGame(bool& covering);
    void UncoverGame(bool& covering);

    Callback _onCompletedRewardsVideo;
    Callback _onClosedRewardsVideo;
    Callback _onClosedInterstitial;
    bool _useBanner = false;
    bool _useInterstitial = false;
    bool _useRewardsVideo = false;
    std::unique_ptr<adsview::Window> _bannerWindow;
    std::unique_ptr<adsview::Window> _interstitialWindow;
    std::unique_ptr<adsview::Window> _rewardsVideoWindow;
    // The time scale a rewarded video paused, while it is paused.
    bool timePaused_ = false;
    float pausedTimeScale_ = 1;
    // The canvas' event system, switched off while a full-screen ad is up.
    bool interstitialCovers_ = false;
    bool rewardsVideoCovers_ = false;
    platform::Ref<platform::ui::EventSystem> coveredEvents_;
};

}  // namespace apps
