#pragma once
// Whether the device reports any way to the internet: an interface other
// than loopback that is up and running. Asked at most once every few
// seconds, so an ad event does not pay for the system call each time.

namespace apps {

class NetworkReachability {
public:
    NetworkReachability() = delete;

    static bool IsReachable();
    // Forgets the remembered answer (tests).
    static void Reset();
};

}  // namespace apps
