#include "analytics/NetworkReachability.h"

#include <chrono>
#include <optional>

#include "platform/core/StaticState.h"
#include "platform/services/NetworkState.h"

namespace apps {

namespace {

using Clock = std::chrono::steady_clock;
// Long enough that a burst of ad events asks once, short enough that a
// dropped connection shows in the next ad's report.
constexpr auto kRemember = std::chrono::seconds(5);

std::optional<bool> s_reachable;
Clock::time_point s_askedAt;

platform::StaticReset s_reset{&NetworkReachability::Reset};

}  // namespace

bool NetworkReachability::IsReachable() {
    const Clock::time_point now = Clock::now();
    if (!s_reachable || now - s_askedAt > kRemember) {
        s_reachable = platform::NetworkConnectionUp();
        s_askedAt = now;
    }
    return *s_reachable;
}

void NetworkReachability::Reset() {
    s_reachable.reset();
}

}  // namespace apps
