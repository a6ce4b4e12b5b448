#pragma once
// The social network's app-events service, local: its activation and app
// events kept as JSON lines (analytics/facebook.jsonl).

#include <filesystem>
#include <functional>
#include <string>

#include "analytics/JsonLinesLog.h"

namespace apps {

class AppEventsService {
public:
    AppEventsService(std::filesystem::path file, std::string sessionId,
                     JsonLinesLog::Options options = {});

    bool IsInitialized() const { return initialized_; }
    // Completes at once, on the calling (main) thread. A second call only
    // calls `onInitComplete` again.
    void Init(const std::function<void()>& onInitComplete);
    void ActivateApp();
    // An app event with no value and no parameters.
    void LogAppEvent(const std::string& eventName);
    void SetAdvertiserIDCollectionEnabled(bool enabled);

    JsonLinesLog& log() { return log_; }

private:
    JsonLinesLog log_;
    bool initialized_ = false;
};

}  // namespace apps
