#pragma once
// The game's one door to advertisements: a static facade over one provider
// (IADS), set up once by the services bootstrap. It paces automatic
// interstitials by game time, remembers the placement on screen, reports each
// show to the events logger and hands the reward back when a rewarded video
// completes. Before Initialize every call is a refusal, never a crash.

#include <functional>
#include <string>

#include "apps/ads/IADS.h"

namespace apps {

class ADSManager {
public:
    ADSManager() = delete;

    // Once per process. The provider is not owned: the caller keeps it alive
    // for the run. A second call throws ReinitializedException and keeps the
    // first provider; a null provider throws ArgumentNullException and leaves
    // the facade uninitialised. The pacing interval starts now (game time);
    // `showInterstitialEvery` of 0 or less turns automatic interstitials off.
    static void Initialize(IADS* adsMaker, bool autoInterstitial, float showInterstitialEvery);
    static bool isInited() { return s_isInited; }

    // The provider's use flags; false and no-ops before Initialize. Turning
    // banners off hides the one on screen first.
    static bool enableInterstitial();
    static void SetEnableInterstitial(bool value);
    static bool enableBanner();
    static void SetEnableBanner(bool value);
    static bool enableRewardedVideo();
    static void SetEnableRewardedVideo(bool value);

    static bool AllowShowInterstitial();
    // Shows an interstitial now if one is available. An empty placement throws
    // ArgumentEmptryOrNullException before anything else. Does not restart
    // the automatic pacing.
    static bool ShowInterstitial(const std::string& placementName);
    // Shows an interstitial if automatic ones are on, a whole interval of game
    // time has passed since the last automatic one (or Initialize), and one is
    // available; only a shown one restarts the interval.
    static bool AutoShowInterstitial(const std::string& placementName);
    // The provider's close callback.
    static void InterstitialAdClosed();

    static bool AllowShowBanner();
    static bool DisplayBanner();
    static void HideBanner();

    // Informational: ShowRewardedVideo asks the provider's availability instead.
    static bool AllowShowRewardedVideo();
    // Shows a rewarded video and calls `onRewarded` once when it is watched to
    // the end; a video dismissed early pays nothing.
    static bool ShowRewardedVideo(const std::string& placementName,
                                  std::function<void()> onRewarded);
    // The provider's completion callback: pays the stored reward at most once.
    static void OnRewardedVideoAdCompleted();

    // For tests and the debug overlay.
    static const std::string& interstitialPlacement() { return s_InterstitialPlacement; }
    static const std::string& rewardVideoPlacement() { return s_RewardVideoPlacement; }

    // Back to uninitialised; registered with the static-state reset for tests.
    static void Reset();

private:
    static void CheckPlacement(const std::string& placementName);
    static double GameTime();

    static inline bool s_isInited = false;
    static inline bool s_AllowAutoInterstitial = false;
    static inline double s_LastTimerAds = 0;
    static inline float s_ShowInterstitialEvery = 45;
    static inline std::string s_InterstitialPlacement;
    static inline std::string s_RewardVideoPlacement;
    static inline std::function<void()> s_OnCompletedReward;
    static inline IADS* s_ADSMaker = nullptr;
};

}  // namespace apps
