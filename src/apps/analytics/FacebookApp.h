#pragma once
// Activates the social network's app-events service once at start-up. Not
// an event sink: it reports nothing after the activation.

#include "analytics/AppEventsService.h"
#include "analytics/IApplication.h"

namespace apps {

class FacebookApp : public IApplication {
public:
    // Activates at once when the service is ready, otherwise when its
    // initialisation completes. The service must outlive this object.
    explicit FacebookApp(AppEventsService& service);

    void CallEvents();

private:
    AppEventsService& service_;
};

}  // namespace apps
