#pragma once
// An analytics back end. EventsLogger fans every report out to each
// registered sink; a sink translates it for its own service.

#include <string>

#include "analytics/AnalyticsTypes.h"
#include "analytics/IApplication.h"

namespace apps {

class IEvent : public IApplication {
  public:
    // A free-form design event with a numeric value.
    virtual void CustomEvent(const std::string& eventName, float value) = 0;
    virtual void SessionEvent(const std::string& sessionName, SessionStatue statue) = 0;
    virtual void ProgressEvent(ProgressionStatus status, const std::string& progression,
                               int levelID, int score) = 0;
    virtual void ErrorEvent(ErrorSeverity severity, const std::string& message) = 0;
    virtual void IAPEvent(const std::string& productIAPID, float price) = 0;
    // An advertisement is about to be shown at a named placement.
    virtual void AdEvent(AdType adType, const std::string& placementName) = 0;
    // The outcome of an advertisement at a placement.
    virtual void AdEvent(AdType adType, const std::string& placementName,
                         const std::string& result) = 0;
};

}  // namespace apps
