/*
 * Forwards ad requests to one provider held in static state, with s_isInited guarding the pointer
 * that Initialize sets along with it. A show first rejects an empty placement, then asks the
 * provider for availability, stores what the callback will need, logs the events and passes a
 * static method as the callback. That callback logs the stored placement and clears it.
 * AutoShowInterstitial puts a game-time interval in front of ShowInterstitial and shares the rest
 * of its path.
 */
#include "apps/ads/ADSManager.h"

#include <utility>

#include "analytics/EventsLogger.h"
#include "analytics/exception/ArgumentEmptryOrNullException.h"
#include "analytics/exception/ArgumentNullException.h"
#include "analytics/exception/ReinitializedException.h"
#include "platform/core/StaticState.h"
#include "platform/core/Time.h"

namespace apps {

namespace {
platform::StaticReset s_reset{&ADSManager::Reset};
}

// Puts back the values the header gives these fields, 45 included, so the two lists must change
// together. The provider is only forgotten: an ad on screen is not hidden.
void ADSManager::Reset() {
    s_isInited = false;
    s_AllowAutoInterstitial = false;
    s_LastTimerAds = 0;
    s_ShowInterstitialEvery = 45;
    s_InterstitialPlacement.clear();
    s_RewardVideoPlacement.clear();
    s_OnCompletedReward = nullptr;
    s_ADSMaker = nullptr;
}

double ADSManager::GameTime() {
    return platform::Time::time;
}

void ADSManager::CheckPlacement(const std::string& placementName) {
    if (placementName.empty())
        throw exception::ArgumentEmptryOrNullException("The argument is Emptry Or Null.");
}

void ADSManager::Initialize(IADS* adsMaker, bool autoInterstitial, float showInterstitialEvery) {
    // Both checks come before the first write, so a call that throws leaves the state as it was.
    if (s_isInited) throw exception::ReinitializedException("The Object is already intialized.");
    if (!adsMaker) throw exception::ArgumentNullException();
    // An interval of 0 would let the time test in AutoShowInterstitial pass at once on each call,
    // so (true, 0) gives false here and (true, 30) gives true.
    s_AllowAutoInterstitial = autoInterstitial && showInterstitialEvery > 0;
    s_isInited = true;
    s_ADSMaker = adsMaker;
    s_LastTimerAds = GameTime();
    s_ShowInterstitialEvery = showInterstitialEvery;
}

bool ADSManager::enableInterstitial() {
    return s_isInited && s_ADSMaker->useInterstitial();
}

void ADSManager::SetEnableInterstitial(bool value) {
    if (s_isInited) s_ADSMaker->SetUseInterstitial(value);
}

bool ADSManager::enableBanner() {
    return s_isInited && s_ADSMaker->useBanner();
}

void ADSManager::SetEnableBanner(bool value) {
    if (!s_isInited || value == s_ADSMaker->useBanner()) return;
    // Hidden while the provider still has banners switched on. An unchanged value has returned
    // above, so switching off twice hides once.
    if (!value) s_ADSMaker->HideBanner();
    s_ADSMaker->SetUseBanner(value);
}

bool ADSManager::enableRewardedVideo() {
    return s_isInited && s_ADSMaker->useRewardedVideo();
}

void ADSManager::SetEnableRewardedVideo(bool value) {
    if (s_isInited) s_ADSMaker->SetUseRewardedVideo(value);
}

bool ADSManager::AllowShowInterstitial() {
    return s_isInited && s_ADSMaker->IsInterstitialAvailable();
}

bool ADSManager::ShowInterstitial(const std::string& placementName) {
    CheckPlacement(placementName);
    if (!AllowShowInterstitial()) return false;
    // Stored before the provider is called: InterstitialAdClosed reads it, and a provider could
    // close the ad within the call.
    s_InterstitialPlacement = placementName;
    EventsLogger::AdEvent(AdType::Interstitial, placementName);
    EventsLogger::CustomEvent("ADS:ShowInterstitial:" + placementName, 1);
    s_ADSMaker->ShowInterstitial(placementName, &ADSManager::InterstitialAdClosed);
    return true;
}

bool ADSManager::AutoShowInterstitial(const std::string& placementName) {
    CheckPlacement(placementName);
    if (!s_AllowAutoInterstitial) return false;
    // With Initialize at game time 10 and an interval of 45, a call at 54 is refused and one at 55
    // goes on.
    if (GameTime() < s_LastTimerAds + s_ShowInterstitialEvery) return false;
    if (!ShowInterstitial(placementName)) return false;
    // A refusal returns above and keeps the old time, so the next call may try again without
    // waiting a new interval.
    s_LastTimerAds = GameTime();
    return true;
}

void ADSManager::InterstitialAdClosed() {
    EventsLogger::CustomEvent("ADS:ClonedInterstitial:" + s_InterstitialPlacement, 1);
    s_InterstitialPlacement.clear();
}

bool ADSManager::AllowShowBanner() {
    return s_isInited && s_ADSMaker->useBanner();
}

bool ADSManager::DisplayBanner() {
    if (!AllowShowBanner()) return false;
    s_ADSMaker->DisplayBanner();
    return true;
}

void ADSManager::HideBanner() {
    // The bootstrap may leave ads off: hiding nothing is not an error.
    if (s_isInited) s_ADSMaker->HideBanner();
}

bool ADSManager::AllowShowRewardedVideo() {
    return s_isInited && s_ADSMaker->useRewardedVideo();
}

bool ADSManager::ShowRewardedVideo(const std::string& placementName,
                                   std::function<void()> onRewarded) {
    CheckPlacement(placementName);
    if (!s_isInited || !s_ADSMaker->IsRewardedideoAvailable()) return false;
    // Replaces a reward left from a video that was dismissed: the null close callback below means
    // a dismissal is not reported here.
    s_OnCompletedReward = std::move(onRewarded);
    s_RewardVideoPlacement = placementName;
    EventsLogger::CustomEvent("ADS:ShowRewardedVideo:" + placementName, 1);
    EventsLogger::AdEvent(AdType::RewardedVideo, placementName);
    s_ADSMaker->ShowRewardedVideo(placementName, &ADSManager::OnRewardedVideoAdCompleted, nullptr);
    return true;
}

void ADSManager::OnRewardedVideoAdCompleted() {
    EventsLogger::CustomEvent("ADS:ClosedRewardedVideo:" + s_RewardVideoPlacement, 1);
    // Cleared before the reward runs, because a reward that shows the next video stores a new
    // placement.
    s_RewardVideoPlacement.clear();
    // Taken out before the call: a completion reported twice pays once, and a
    // reward that shows the next video may store its own.
    std::function<void()> reward = std::move(s_OnCompletedReward);
    s_OnCompletedReward = nullptr;
    if (reward) reward();
}

}  // namespace apps
