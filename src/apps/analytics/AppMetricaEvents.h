#pragma once
// The sink of the second analytics service: level starts and finishes and
// every ad step as named events with parameter maps. Level events are sent
// on at once; ad events wait for the next send.

#include <functional>
#include <string>

#include "analytics/AppMetricaService.h"
#include "analytics/IEvent.h"

namespace apps {

class AppMetricaEvents : public IEvent {
public:
    static inline const std::string LEVEL_START_EVENT = "level_start";
    static inline const std::string LEVEL_FINISH_EVENT = "level_finish";
    static inline const std::string AD_AVAILABLE = "video_ads_available";

    // The catalogue's size, for "level_loop"; 0 or less when not known.
    using TotalLevels = std::function<int()>;
    using Reachable = std::function<bool()>;

    // By default the catalogue size comes from the level manager's game
    // settings and the connection from the device. The service must outlive
    // the sink.
    explicit AppMetricaEvents(AppMetricaService& service, TotalLevels totalLevels = {},
                              Reachable reachable = {});

    void CustomEvent(const std::string& eventName, float value) override;
    void SessionEvent(const std::string& sessionName, SessionStatue statue) override;
    void ProgressEvent(ProgressionStatus status, const std::string& progression, int levelID,
                       int score) override;
    void ErrorEvent(ErrorSeverity severity, const std::string& message) override;
    void IAPEvent(const std::string& productIAPID, float price) override;
    void AdEvent(AdType adType, const std::string& placementName) override;
    void AdEvent(AdType adType, const std::string& placementName,
                 const std::string& result) override;

    void SendEvent(const std::string& eventName, AnalyticsFields eventParameters, bool forceSend);
    static std::string ProgressEventName(ProgressionStatus status);
    // level_number, level_count and level_loop (when the progression holds a
    // number), result (but for a start).
    AnalyticsFields GetProgressParameters(ProgressionStatus status, const std::string& progression,
                                          int levelID) const;

private:
    AppMetricaService& service_;
    TotalLevels totalLevels_;
    Reachable reachable_;
};

}  // namespace apps
