#pragma once
// The debug sink: one readable log line per analytics event, so a run's log
// shows what every service was told.

#include <string>

#include "analytics/IEvent.h"

namespace apps {

class EventsDebug : public IEvent {
public:
    EventsDebug();

    void Initialize();

    void CustomEvent(const std::string& eventName, float value) override;
    void SessionEvent(const std::string& sessionName, SessionStatue statue) override;
    void ProgressEvent(ProgressionStatus status, const std::string& progression, int levelID,
                       int score) override;
    // Outside the sink contract: a progress report without a level id.
    void ProgressEvent(ProgressionStatus status, const std::string& progression, int score);
    void ErrorEvent(ErrorSeverity severity, const std::string& message) override;
    void IAPEvent(const std::string& productIAPID, float price) override;
    void AdEvent(AdType adType, const std::string& placementName) override;
    void AdEvent(AdType adType, const std::string& placementName,
                 const std::string& result) override;
};

}  // namespace apps
