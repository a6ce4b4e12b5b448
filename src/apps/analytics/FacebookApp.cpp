/*
 * Runs a fixed activation sequence on the service, immediately or from its initialisation
 * callback.
 */
#include "apps/analytics/FacebookApp.h"

namespace apps {

FacebookApp::FacebookApp(AppEventsService& service) : service_(service) {
    if (service_.IsInitialized()) {
        CallEvents();
    } else {
        // The callback captures this, so the object must stay alive, at the same address, until
        // initialisation completes.
        service_.Init([this] { CallEvents(); });
    }
}

void FacebookApp::CallEvents() {
    service_.ActivateApp();
    service_.LogAppEvent("fb_mobile_activate_app");
    service_.SetAdvertiserIDCollectionEnabled(true);
}

}  // namespace apps
