/*
 * Takes one rewarded unit through load, show and reload, and turns the network's reward event into
 * a skipped level. Show stores the placement and begins the ad pause; the hidden and
 * display-failed handlers end it and load the next video. The payout travels apart from the
 * closing: only the reward handler calls SkipLevel, so closing a video does not by itself change
 * progress.
 */
#include "ads/Rewarded.h"

#include "ads/ADSInitializer.h"
#include "ads/AdPause.h"
#include "ads/AdsSettings.h"
#include "analytics/EventsLogger.h"
#include "game/GameManager.h"
#include "game/PlayerData.h"
#include "platform/core/Log.h"
#include "platform/core/StaticState.h"

namespace ADSIntegration {

using platform::services::AdError;
using platform::services::IAdNetwork;

namespace {

platform::StaticReset s_reset{&Rewarded::Reset};

void Report(const std::string& placement, const char* result) {
    apps::EventsLogger::AdEvent(apps::AdType::RewardedVideo, placement, result);
}

const std::string& Unit() {
    return AdsSettings::current().rewardedAdUnitId;
}

}  // namespace

void Rewarded::InitializeRewardedAds() {
    IAdNetwork* network = IAdNetwork::current();
    // Keeps the handlers from being added twice, which would run SkipLevel twice for one reward.
    if (!network || _isInitialized) return;
    _isInitialized = true;
    network->rewarded.loaded.Add(&OnRewardedAdLoadedEvent);
    network->rewarded.loadFailed.Add(&OnRewardedAdLoadFailedEvent);
    network->rewarded.displayed.Add(&OnRewardedAdDisplayedEvent);
    network->rewarded.clicked.Add(&OnRewardedAdClickedEvent);
    network->rewarded.revenuePaid.Add(&OnRewardedAdRevenuePaidEvent);
    network->rewarded.hidden.Add(&OnRewardedAdHiddenEvent);
    network->rewarded.displayFailed.Add(&OnRewardedAdFailedToDisplayEvent);
    // The reward event belongs to the network itself, not to the `rewarded` group that holds the
    // others.
    network->rewardReceived.Add(&OnRewardedAdReceivedRewardEvent);
    LoadRewardedAd();
}

void Rewarded::LoadRewardedAd() {
    if (IAdNetwork* network = IAdNetwork::current()) network->LoadRewardedAd(Unit());
}

bool Rewarded::Show(const std::string& placement) {
    IAdNetwork* network = IAdNetwork::current();
    // Before initialization even a ready video is refused, since no handler would be there to pay
    // the reward or end the pause.
    if (!_isInitialized || !network || !network->IsRewardedAdReady(Unit())) {
        Report(placement, "not_available");
        return false;
    }
    Report(placement, "success");
    // Stored before the show, because the handlers below have no other way to learn the placement.
    _lastPlacement = placement;
    AdPause::Begin();
    network->ShowRewardedAd(Unit());
    return true;
}

void Rewarded::OnRewardedAdLoadedEvent(const std::string&) {
    platform::Log::Info("REWARD LOADED");
    // Ends the row of failures, so the next failed load starts again from the first wait.
    _retryAttempt = 0;
}

void Rewarded::OnRewardedAdLoadFailedEvent(const std::string& adUnitId, const AdError& error) {
    ++_retryAttempt;
    const float wait = RetryDelay(AdsSettings::current(), _retryAttempt);
    platform::Log::Info("REWARD LOAD FAILED: {} ({} {}); again in {} s", adUnitId, error.code,
                        error.message, wait);
    // LoadRewardedAd takes no arguments and asks for the current network and unit when it runs, so
    // a change during the wait is picked up.
    ADSInitializer::AfterRealSeconds(wait, &LoadRewardedAd);
}

void Rewarded::OnRewardedAdDisplayedEvent(const std::string&) {
    platform::Log::Info("REWARD DISPLAYED");
    Report(_lastPlacement, "start");
}

void Rewarded::OnRewardedAdFailedToDisplayEvent(const std::string&, const AdError& error) {
    platform::Log::Info("REWARD DISPLAY FAILED ({} {})", error.code, error.message);
    AdPause::End();
    LoadRewardedAd();
}

void Rewarded::OnRewardedAdClickedEvent(const std::string&) {
    Report(_lastPlacement, "clicked");
}

void Rewarded::OnRewardedAdRevenuePaidEvent(const std::string&) {}

void Rewarded::OnRewardedAdHiddenEvent(const std::string&) {
    AdPause::End();
    Report(_lastPlacement, "canceled");
    LoadRewardedAd();
}

// The skip pays only for a lost level not skipped yet (GameManager checks):
// a reward reported twice advances progress once.
void Rewarded::OnRewardedAdReceivedRewardEvent(const std::string&) {
    // Reported before the skip is tried: AnalyticsReport counts a win as a skip only if the
    // watched line stands before it. The payout is also on record when there is no level to skip.
    Report(_lastPlacement, "watched");
    GameManager* gm = PlayerData::gameManager.get();
    if (!gm) {
        platform::Log::Error("A rewarded video paid out with no game manager to skip the level");
    } else if (!gm->SkipLevel()) {
        platform::Log::Info("A rewarded video paid out with no lost level to skip");
    }
}

void Rewarded::Reset() {
    _isInitialized = false;
    _retryAttempt = 0;
    _lastPlacement.clear();
}

}  // namespace ADSIntegration
