#pragma once
// Interstitials from the ad network, asked for by the panels.

#include <string>

namespace ADSIntegration {

class Interstitial {
public:
    // Shows an interstitial if one is ready and tells whether it did. With none ready
    // it reports "not_available" and the caller goes on without an ad.
    static bool Show(const std::string& placement);
};

}  // namespace ADSIntegration
