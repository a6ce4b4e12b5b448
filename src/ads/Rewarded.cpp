#include "ads/Rewarded.h"

#include "analytics/EventsLogger.h"

namespace ADSIntegration {

// No ad network is linked into the game yet, so nothing is ever loaded and
// every show is reported as not available.
bool Rewarded::Show(const std::string& placement) {
    apps::EventsLogger::AdEvent(apps::AdType::RewardedVideo, placement, "not_available");
    return false;
}

}  // namespace ADSIntegration
