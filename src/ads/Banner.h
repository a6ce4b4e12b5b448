#pragma once
// The one banner: created at the bottom centre when the network is ready,
// shown once it has loaded, and kept on screen for the run.

#include <string>

namespace ADSIntegration {

class Banner {
public:
    static void InitializeBannerAds();

    static void OnBannerAdLoadedEvent(const std::string& adUnitId);
    static bool isShowing() { return _isShowing; }

    static void Reset();

private:
    static inline bool _isShowing = false;
    static inline bool _isCreated = false;
};

}  // namespace ADSIntegration
