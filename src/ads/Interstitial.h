#pragma once
// Interstitials from the ad network, asked for by the panels. One is kept
// loaded: loaded -> shown -> hidden -> loading again, also after a display
// failure, and after a growing wait after a failed load. Every step is
// reported to the events logger with the placement of the last show.

#include <string>

#include "platform/services/IAdNetwork.h"

namespace ADSIntegration {

class Interstitial {
public:
    // Subscribes to the network's interstitial callbacks and loads the first.
    static void InitializeInterstitialAds();
    static void LoadInterstitial();
    // Shows an interstitial if one is ready and tells whether it did. With none ready
    // it reports "not_available" and the caller goes on without an ad.
    static bool Show(const std::string& placement);

    static void OnInterstitialLoadedEvent(const std::string& adUnitId);
    static void OnInterstitialLoadFailedEvent(const std::string& adUnitId,
                                              const platform::services::AdError& error);
    static void OnInterstitialDisplayedEvent(const std::string& adUnitId);
    static void OnInterstitialAdFailedToDisplayEvent(const std::string& adUnitId,
                                                     const platform::services::AdError& error);
    static void OnInterstitialClickedEvent(const std::string& adUnitId);
    static void OnInterstitialHiddenEvent(const std::string& adUnitId);

    static int retryAttempt() { return _retryAttempt; }
    static const std::string& lastPlacement() { return _lastPlacement; }

    static void Reset();

private:
    static inline bool _isInitialized = false;
    static inline int _retryAttempt = 0;
    static inline std::string _lastPlacement;
};

}  // namespace ADSIntegration
