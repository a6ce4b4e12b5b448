/*
 * Takes one interstitial unit through load, show and reload. The game calls Show and the network
 * calls the handlers; they share the placement of the last show, which the handlers put in their
 * reports. Show begins the ad pause and the hidden and display-failed handlers end it; if neither
 * comes, the timeout checked by ADSInitializer does.
 */
#include "ads/Interstitial.h"

#include "ads/ADSInitializer.h"
#include "ads/AdPause.h"
#include "ads/AdsSettings.h"
#include "analytics/EventsLogger.h"
#include "platform/core/Log.h"
#include "platform/core/StaticState.h"

namespace ADSIntegration {

using platform::services::AdError;
using platform::services::IAdNetwork;

namespace {

platform::StaticReset s_reset{&Interstitial::Reset};

void Report(const std::string& placement, const char* result) {
    apps::EventsLogger::AdEvent(apps::AdType::Interstitial, placement, result);
}

const std::string& Unit() {
    return AdsSettings::current().interstitialAdUnitId;
}

}  // namespace

void Interstitial::InitializeInterstitialAds() {
    IAdNetwork* network = IAdNetwork::current();
    // A second call would add every handler twice and so double the reports and reloads.
    if (!network || _isInitialized) return;
    _isInitialized = true;
    network->interstitial.loaded.Add(&OnInterstitialLoadedEvent);
    network->interstitial.loadFailed.Add(&OnInterstitialLoadFailedEvent);
    network->interstitial.displayed.Add(&OnInterstitialDisplayedEvent);
    network->interstitial.clicked.Add(&OnInterstitialClickedEvent);
    network->interstitial.hidden.Add(&OnInterstitialHiddenEvent);
    network->interstitial.displayFailed.Add(&OnInterstitialAdFailedToDisplayEvent);
    // Comes after the subscriptions, so the outcome of this first load reaches the handlers.
    LoadInterstitial();
}

void Interstitial::LoadInterstitial() {
    if (IAdNetwork* network = IAdNetwork::current()) network->LoadInterstitial(Unit());
}

bool Interstitial::Show(const std::string& placement) {
    IAdNetwork* network = IAdNetwork::current();
    // A network with an ad ready is still refused before initialization: without the handlers
    // nothing but the timeout would end the pause.
    if (!_isInitialized || !network || !network->IsInterstitialReady(Unit())) {
        Report(placement, "not_available");
        return false;
    }
    Report(placement, "success");
    // The placement and the pause are set before the network shows anything, because a handler
    // called from within the show reads the one and ends the other.
    _lastPlacement = placement;
    AdPause::Begin();
    network->ShowInterstitial(Unit());
    return true;
}

void Interstitial::OnInterstitialLoadedEvent(const std::string&) {
    _retryAttempt = 0;
}

void Interstitial::OnInterstitialLoadFailedEvent(const std::string& adUnitId,
                                                 const AdError& error) {
    // Counted before the delay is computed: with the default timings the first failure waits 2 s
    // and the second 4 s.
    ++_retryAttempt;
    const float wait = RetryDelay(AdsSettings::current(), _retryAttempt);
    platform::Log::Info("Interstitial {} did not load ({} {}); again in {} s", adUnitId, error.code,
                        error.message, wait);
    // The network and the unit are looked up when the wait is over, not now.
    ADSInitializer::AfterRealSeconds(wait, &LoadInterstitial);
}

void Interstitial::OnInterstitialDisplayedEvent(const std::string&) {
    Report(_lastPlacement, "start");
}

void Interstitial::OnInterstitialAdFailedToDisplayEvent(const std::string&, const AdError& error) {
    platform::Log::Info("Interstitial display failed ({} {})", error.code, error.message);
    AdPause::End();
    Report(_lastPlacement, "failed_to_display");
    LoadInterstitial();
}

void Interstitial::OnInterstitialClickedEvent(const std::string&) {
    Report(_lastPlacement, "clicked");
}

void Interstitial::OnInterstitialHiddenEvent(const std::string&) {
    AdPause::End();
    Report(_lastPlacement, "watched");
    // Loads at once; the growing wait is for failed loads only.
    LoadInterstitial();
}

void Interstitial::Reset() {
    _isInitialized = false;
    _retryAttempt = 0;
    _lastPlacement.clear();
}

}  // namespace ADSIntegration
