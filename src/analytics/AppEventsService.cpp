/*
 * Turns each call into one named record for the JSON lines log, which buffers it; only Init keeps
 * state, so that its record is appended once.
 */
#include "analytics/AppEventsService.h"

namespace apps {

AppEventsService::AppEventsService(std::filesystem::path file, std::string sessionId,
                                   JsonLinesLog::Options options)
    : log_(std::move(file), std::move(sessionId), options) {}

void AppEventsService::Init(const std::function<void()>& onInitComplete) {
    if (!initialized_) {
        initialized_ = true;
        log_.Append("init", {});
    }
    // The flag is already set here, so the callback sees IsInitialized() as true. An empty
    // std::function would throw if called.
    if (onInitComplete) onInitComplete();
}

void AppEventsService::ActivateApp() {
    log_.Append("activate_app", {});
}

void AppEventsService::LogAppEvent(const std::string& eventName) {
    log_.Append("app_event", {{"name", eventName}});
}

void AppEventsService::SetAdvertiserIDCollectionEnabled(bool enabled) {
    log_.Append("advertiser_id_collection", {{"enabled", enabled}});
}

}  // namespace apps
