#include "analytics/NetworkReachability.h"

#include <ifaddrs.h>
#include <net/if.h>

#include <chrono>
#include <optional>

#include "platform/core/StaticState.h"

namespace apps {

namespace {

using Clock = std::chrono::steady_clock;
// Long enough that a burst of ad events asks once, short enough that a
// dropped connection shows in the next ad's report.
constexpr auto kRemember = std::chrono::seconds(5);

std::optional<bool> s_reachable;
Clock::time_point s_askedAt;

bool AskSystem() {
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0) return false;
    bool reachable = false;
    for (const ifaddrs* i = list; i && !reachable; i = i->ifa_next) {
        const unsigned flags = i->ifa_flags;
        reachable =
            i->ifa_addr && (flags & IFF_UP) && (flags & IFF_RUNNING) && !(flags & IFF_LOOPBACK);
    }
    freeifaddrs(list);
    return reachable;
}

platform::StaticReset s_reset{&NetworkReachability::Reset};

}  // namespace

bool NetworkReachability::IsReachable() {
    const Clock::time_point now = Clock::now();
    if (!s_reachable || now - s_askedAt > kRemember) {
        s_reachable = AskSystem();
        s_askedAt = now;
    }
    return *s_reachable;
}

void NetworkReachability::Reset() {
    s_reachable.reset();
}

}  // namespace apps
