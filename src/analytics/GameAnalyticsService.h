#pragma once
// The first analytics service, local: design, progression, error and ad
// events with the service's own codes, kept as JSON lines
// (analytics/gameanalytics.jsonl). A level's end sends the buffer to disk.

#include <filesystem>
#include <optional>
#include <string>

#include "analytics/JsonLinesLog.h"

namespace apps {

class GameAnalyticsService {
public:
    enum class ProgressionStatus { Undefined, Start, Complete, Fail };
    enum class ErrorSeverity { Undefined, Debug, Info, Warning, Error, Critical };
    enum class AdAction { Undefined, Clicked, Show, FailedShow, RewardReceived };
    enum class AdType {
        Undefined,
        Video,
        RewardedVideo,
        Playable,
        Interstitial,
        OfferWall,
        Banner
    };

    GameAnalyticsService(std::filesystem::path file, std::string sessionId,
                         JsonLinesLog::Options options = {});

    // Once per run; later calls change nothing.
    void Initialize();
    bool isInitialized() const { return initialized_; }

    void NewDesignEvent(const std::string& eventId, std::optional<float> value = std::nullopt);
    // A Complete or Fail ends a level: the events so far are written out.
    void NewProgressionEvent(ProgressionStatus status, const std::string& progression, int score);
    void NewErrorEvent(ErrorSeverity severity, const std::string& message);
    void NewAdEvent(AdAction action, AdType adType, const std::string& adSdkName,
                    const std::string& placement);

    JsonLinesLog& log() { return log_; }

    static std::string ToString(ProgressionStatus value);
    static std::string ToString(ErrorSeverity value);
    static std::string ToString(AdAction value);
    static std::string ToString(AdType value);

private:
    JsonLinesLog log_;
    bool initialized_ = false;
};

}  // namespace apps
