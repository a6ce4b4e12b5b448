#include "analytics/GameAnalyticsService.h"

#include <charconv>

#include <fmt/format.h>

namespace apps {

GameAnalyticsService::GameAnalyticsService(std::filesystem::path file, std::string sessionId,
                                           JsonLinesLog::Options options)
    : log_(std::move(file), std::move(sessionId), options) {}

void GameAnalyticsService::Initialize() {
    if (initialized_) return;
    initialized_ = true;
    log_.Append("initialize", {});
}

void GameAnalyticsService::NewDesignEvent(const std::string& eventId, std::optional<float> value) {
    AnalyticsFields fields{{"event_id", eventId}};
    // The float's shortest decimal form, so 0.99 is written 0.99 and not as
    // the double nearest to the float.
    if (value) {
        const std::string text = fmt::format("{}", *value);
        double shortest = *value;
        std::from_chars(text.data(), text.data() + text.size(), shortest);
        fields.emplace_back("value", shortest);
    }
    log_.Append("design", std::move(fields));
}

void GameAnalyticsService::NewProgressionEvent(ProgressionStatus status,
                                               const std::string& progression, int score) {
    log_.Append("progression", {{"status", ToString(status)},
                                {"progression", progression},
                                {"score", std::int64_t{score}}});
    if (status == ProgressionStatus::Complete || status == ProgressionStatus::Fail) log_.Flush();
}

void GameAnalyticsService::NewErrorEvent(ErrorSeverity severity, const std::string& message) {
    log_.Append("error", {{"severity", ToString(severity)}, {"message", message}});
}

void GameAnalyticsService::NewAdEvent(AdAction action, AdType adType, const std::string& adSdkName,
                                      const std::string& placement) {
    log_.Append("ad", {{"action", ToString(action)},
                       {"ad_type", ToString(adType)},
                       {"ad_sdk_name", adSdkName},
                       {"placement", placement}});
}

std::string GameAnalyticsService::ToString(ProgressionStatus value) {
    switch (value) {
        case ProgressionStatus::Start:
            return "Start";
        case ProgressionStatus::Complete:
            return "Complete";
        case ProgressionStatus::Fail:
            return "Fail";
        default:
            return "Undefined";
    }
}

std::string GameAnalyticsService::ToString(ErrorSeverity value) {
    switch (value) {
        case ErrorSeverity::Debug:
            return "Debug";
        case ErrorSeverity::Info:
            return "Info";
        case ErrorSeverity::Warning:
            return "Warning";
        case ErrorSeverity::Error:
            return "Error";
        case ErrorSeverity::Critical:
            return "Critical";
        default:
            return "Undefined";
    }
}

std::string GameAnalyticsService::ToString(AdAction value) {
    switch (value) {
        case AdAction::Clicked:
            return "Clicked";
        case AdAction::Show:
            return "Show";
        case AdAction::FailedShow:
            return "FailedShow";
        case AdAction::RewardReceived:
            return "RewardReceived";
        default:
            return "Undefined";
    }
}

std::string GameAnalyticsService::ToString(AdType value) {
    switch (value) {
        case AdType::Video:
            return "Video";
        case AdType::RewardedVideo:
            return "RewardedVideo";
        case AdType::Playable:
            return "Playable";
        case AdType::Interstitial:
            return "Interstitial";
        case AdType::OfferWall:
            return "OfferWall";
        case AdType::Banner:
            return "Banner";
        default:
            return "Undefined";
    }
}

}  // namespace apps
