#pragma once
// The sink of the first analytics service: design, progression, error and
// ad events translated into the service's codes.

#include <string>

#include "analytics/GameAnalyticsService.h"
#include "analytics/IEvent.h"

namespace apps {

class GameAnalyticsEvents : public IEvent {
public:
    // Initialises the service; the service must outlive the sink.
    explicit GameAnalyticsEvents(GameAnalyticsService& service);

    void Initialize();

    void CustomEvent(const std::string& eventName, float value) override;
    void SessionEvent(const std::string& sessionName, SessionStatue statue) override;
    // The level id is not sent.
    void ProgressEvent(ProgressionStatus status, const std::string& progression, int levelID,
                       int score) override;
    void ProgressEvent(ProgressionStatus status, const std::string& progression, int score);
    void ErrorEvent(ErrorSeverity severity, const std::string& message) override;
    void IAPEvent(const std::string& productIAPID, float price) override;
    // Every ad report is a Show at the placement; the result is not sent.
    void AdEvent(AdType adType, const std::string& placementName) override;
    void AdEvent(AdType adType, const std::string& placementName,
                 const std::string& result) override;

    static GameAnalyticsService::ProgressionStatus Convert(ProgressionStatus status);
    static GameAnalyticsService::ErrorSeverity Convert(ErrorSeverity severity);
    static GameAnalyticsService::AdType Convert(AdType adType);

private:
    GameAnalyticsService& service_;
};

}  // namespace apps
