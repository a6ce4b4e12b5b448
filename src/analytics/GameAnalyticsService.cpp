/*
 * Builds one record per design, progression, error or ad event and appends it to the JSON lines
 * log. Enumeration values are written as names, through ToString overloads that share the NameOf
 * table lookup. Records wait in the log's buffer until it fills or a level ends, when
 * NewProgressionEvent flushes it. The nested enumerations and static ToString members hide the
 * namespace's own of the same names inside this class.
 */
#include "analytics/GameAnalyticsService.h"

#include <array>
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
        // Widening 0.99f directly would give about 0.9900000095; formatting the float as "0.99"
        // and parsing that text gives the double 0.99. The widened value stays as the result if
        // the parse fails.
        double shortest = *value;
        std::from_chars(text.data(), text.data() + text.size(), shortest);
        fields.emplace_back("value", shortest);
    }
    log_.Append("design", std::move(fields));
}

void GameAnalyticsService::NewProgressionEvent(ProgressionStatus status,
                                               const std::string& progression, int score) {
    // The score is widened to std::int64_t because that is the integer type the log's values hold.
    log_.Append("progression", {{"status", ToString(status)},
                                {"progression", progression},
                                {"score", std::int64_t{score}}});
    // A Start is only buffered, so it normally reaches the disk together with the end of its
    // level.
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

namespace {
// The service's codes are contiguous from Undefined, so a code is its name's index.
template <class Code, size_t N>
std::string NameOf(Code code, const std::array<const char*, N>& names) {
    // A negative code becomes a huge index, so the one comparison catches both ends. With the
    // seven ad type names, 4 gives "Interstitial", while 9 or -1 gives "Undefined".
    const auto index = static_cast<size_t>(code);
    return index < N ? names[index] : names[0];
}
}  // namespace

std::string GameAnalyticsService::ToString(ProgressionStatus value) {
    return NameOf(value, std::array{"Undefined", "Start", "Complete", "Fail"});
}

std::string GameAnalyticsService::ToString(ErrorSeverity value) {
    return NameOf(value, std::array{"Undefined", "Debug", "Info", "Warning", "Error", "Critical"});
}

std::string GameAnalyticsService::ToString(AdAction value) {
    return NameOf(value,
                  std::array{"Undefined", "Clicked", "Show", "FailedShow", "RewardReceived"});
}

std::string GameAnalyticsService::ToString(AdType value) {
    return NameOf(value, std::array{"Undefined", "Video", "RewardedVideo", "Playable",
                                    "Interstitial", "OfferWall", "Banner"});
}

}  // namespace apps
