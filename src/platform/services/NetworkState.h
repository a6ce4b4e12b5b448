#pragma once
// Whether this device has a network connection up, as the system tells it:
// on the desktop an interface that is up, running and not the loopback; in
// the browser the page's navigator.onLine. Asked afresh on every call.

namespace platform {

bool NetworkConnectionUp();

}  // namespace platform
