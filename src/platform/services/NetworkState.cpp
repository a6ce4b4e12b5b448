/*
 * Answers from the browser's online flag or from a walk over the system's interface list, where a
 * failed query counts as no connection.
 */
#include "platform/services/NetworkState.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#else
#include <ifaddrs.h>
#include <net/if.h>
#endif

namespace platform {

#ifdef __EMSCRIPTEN__

bool NetworkConnectionUp() {
    return EM_ASM_INT({ return navigator.onLine ? 1 : 0; }) != 0;
}

#else

bool NetworkConnectionUp() {
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0) return false;
    bool up = false;
    for (const ifaddrs* i = list; i && !up; i = i->ifa_next) {
        const unsigned flags = i->ifa_flags;
        // An entry without an address does not count, whatever its flags say.
        up = i->ifa_addr && (flags & IFF_UP) && (flags & IFF_RUNNING) && !(flags & IFF_LOOPBACK);
    }
    freeifaddrs(list);
    return up;
}

#endif

}  // namespace platform
