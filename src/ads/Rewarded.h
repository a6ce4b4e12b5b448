#pragma once
// Rewarded videos from the ad network; a paid-out one skips the lost level.
// One is kept loaded, reloaded after every use, after a display failure, and
// after a growing wait after a failed load. Every step is reported to the
// events logger with the placement of the last show.

#include <string>

#include "platform/services/IAdNetwork.h"

namespace ADSIntegration {

class Rewarded {
public:
    // Subscribes to the network's rewarded callbacks and loads the first.
    static void InitializeRewardedAds();
    static void LoadRewardedAd();
    // Shows a rewarded video if one is ready and tells whether it did. With none ready
    // it reports "not_available" and the caller goes on without an ad.
    static bool Show(const std::string& placement);

    static void OnRewardedAdLoadedEvent(const std::string& adUnitId);
    static void OnRewardedAdLoadFailedEvent(const std::string& adUnitId,
                                            const platform::services::AdError& error);
    static void OnRewardedAdDisplayedEvent(const std::string& adUnitId);
    static void OnRewardedAdFailedToDisplayEvent(const std::string& adUnitId,
                                                 const platform::services::AdError& error);
    static void OnRewardedAdClickedEvent(const std::string& adUnitId);
    static void OnRewardedAdRevenuePaidEvent(const std::string& adUnitId);
    static void OnRewardedAdHiddenEvent(const std::string& adUnitId);
    static void OnRewardedAdReceivedRewardEvent(const std::string& adUnitId);

    static int retryAttempt() { return _retryAttempt; }
    static const std::string& lastPlacement() { return _lastPlacement; }

    static void Reset();

private:
    static inline bool _isInitialized = false;
    static inline int _retryAttempt = 0;
    static inline std::string _lastPlacement;
};

}  // namespace ADSIntegration
