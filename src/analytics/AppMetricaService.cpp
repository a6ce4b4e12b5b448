/*
 * Passes named events straight to the JSON lines log's buffer, under the caller's own event name,
 * and flushes that buffer on request.
 */
#include "analytics/AppMetricaService.h"

namespace apps {

AppMetricaService::AppMetricaService(std::filesystem::path file, std::string sessionId,
                                     JsonLinesLog::Options options)
    : log_(std::move(file), std::move(sessionId), options) {}

void AppMetricaService::ReportEvent(const std::string& eventName, AnalyticsFields parameters) {
    log_.Append(eventName, std::move(parameters));
}

void AppMetricaService::SendEventsBuffer() {
    log_.Flush();
}

}  // namespace apps
