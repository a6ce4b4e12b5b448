#pragma once
// The second analytics service, local: named events with parameter maps,
// kept as JSON lines (analytics/appmetrica.jsonl). Events wait in memory
// until the game asks for them to be sent (after each level event).

#include <filesystem>
#include <string>

#include "analytics/JsonLinesLog.h"

namespace apps {

class AppMetricaService {
public:
    AppMetricaService(std::filesystem::path file, std::string sessionId,
                      JsonLinesLog::Options options = {});

    void ReportEvent(const std::string& eventName, AnalyticsFields parameters);
    // Hands the buffered events to the writer; returns at once.
    void SendEventsBuffer();

    JsonLinesLog& log() { return log_; }

private:
    JsonLinesLog log_;
};

}  // namespace apps
