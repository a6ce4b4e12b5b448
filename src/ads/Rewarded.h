#pragma once
// Rewarded videos from the ad network; a paid-out one skips the lost level.

#include <string>

namespace ADSIntegration {

class Rewarded {
public:
    // Shows a rewarded video if one is ready and tells whether it did. With none ready
    // it reports "not_available" and the caller goes on without an ad.
    static bool Show(const std::string& placement);
};

}  // namespace ADSIntegration
