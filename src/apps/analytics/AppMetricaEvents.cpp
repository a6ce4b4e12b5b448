/*
 * Turns level and ad reports into named events with parameter lists and passes them to the service
 * through SendEvent, whose last argument decides whether the buffer is sent straight away. Level
 * reports take their event name from ProgressEventName and their fields from
 * GetProgressParameters, which reads the player's level out of the progression text. Catalogue
 * size and connection state come from two replaceable callbacks, asked anew whenever a report
 * needs them.
 */
#include "apps/analytics/AppMetricaEvents.h"

#include <algorithm>
#include <cctype>
#include <charconv>

#include "analytics/NetworkReachability.h"
#include "levels/GameSettings.h"
#include "levels/LevelsManager.h"
#include "platform/core/Log.h"

namespace apps {

namespace {

// Looked up on each call, so settings that arrive or change after the sink was built are still
// picked up. Without settings the answer is 0, which the loop calculation treats as unknown.
int LevelManagersTotal() {
    const GameSettings* settings = core::level::LevelsManager::gameSettings();
    return settings ? settings->totalLevels : 0;
}

std::string Lowered(std::string text) {
    // The lambda takes an unsigned char because std::tolower is undefined for negative values
    // other than EOF, which a plain char can hold.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

}  // namespace

// An empty callback is replaced by its default here, so both members can be called without a
// check; calling an empty std::function would throw.
AppMetricaEvents::AppMetricaEvents(AppMetricaService& service, TotalLevels totalLevels,
                                   Reachable reachable)
    : service_(service),
      totalLevels_(totalLevels ? std::move(totalLevels) : TotalLevels(&LevelManagersTotal)),
      reachable_(reachable ? std::move(reachable) : Reachable(&NetworkReachability::IsReachable)) {}

// This service hears only about levels and ads.
void AppMetricaEvents::CustomEvent(const std::string&, float) {}
void AppMetricaEvents::SessionEvent(const std::string&, SessionStatue) {}
void AppMetricaEvents::ErrorEvent(ErrorSeverity, const std::string&) {}
void AppMetricaEvents::IAPEvent(const std::string&, float) {}

void AppMetricaEvents::ProgressEvent(ProgressionStatus status, const std::string& progression,
                                     int levelID, int /*score*/) {
    SendEvent(ProgressEventName(status), GetProgressParameters(status, progression, levelID), true);
}

// The connection is sampled when the report is made, not when the buffer is sent, and goes out as
// the text "true" or "false". Both overloads use the same event name; only the "result" field
// tells them apart.
void AppMetricaEvents::AdEvent(AdType adType, const std::string& placementName) {
    SendEvent(AD_AVAILABLE,
              {{"ad_type", Lowered(ToString(adType))},
               {"placement", placementName},
               {"connection", std::string(reachable_() ? "true" : "false")}},
              false);
}

void AppMetricaEvents::AdEvent(AdType adType, const std::string& placementName,
                               const std::string& result) {
    SendEvent(AD_AVAILABLE,
              {{"ad_type", Lowered(ToString(adType))},
               {"placement", placementName},
               {"result", result},
               {"connection", std::string(reachable_() ? "true" : "false")}},
              false);
}

void AppMetricaEvents::SendEvent(const std::string& eventName, AnalyticsFields eventParameters,
                                 bool forceSend) {
    service_.ReportEvent(eventName, std::move(eventParameters));
    // Sending comes after reporting so that the event just added is part of what goes out.
    if (forceSend) service_.SendEventsBuffer();
}

std::string AppMetricaEvents::ProgressEventName(ProgressionStatus status) {
    switch (status) {
        case ProgressionStatus::Start:
            return LEVEL_START_EVENT;
        case ProgressionStatus::Complete:
        case ProgressionStatus::Fail:
            return LEVEL_FINISH_EVENT;
        default:
            return "Undefined";
    }
}

AnalyticsFields AppMetricaEvents::GetProgressParameters(ProgressionStatus status,
                                                        const std::string& progression,
                                                        int levelID) const {
    // Level ids count from 0 and the report from 1, so id 11 gives level_number 12. Widening
    // before the addition keeps the largest int from overflowing.
    AnalyticsFields parameters{{"level_number", std::int64_t{levelID} + 1}};

    // The first run of digits: the player's level in "Level_12".
    const auto isDigit = [](unsigned char c) { return std::isdigit(c) != 0; };
    const auto first = std::find_if(progression.begin(), progression.end(), isDigit);
    // Only the first run of digits counts: "World_2_Level_7" gives "2". With no digit at all,
    // first is already the end and this search returns the end too.
    const auto last = std::find_if_not(first, progression.end(), isDigit);
    if (first == progression.end()) {
        // A free-form progression name: the level numbers are left out rather
        // than failing the report for every sink after this one.
        platform::Log::Info(
            "AppMetricaEvents: progression \"{}\" has no level number; level_count and "
            "level_loop are left out",
            progression);
    } else {
        const std::string digits(first, last);
        // Sent as the text found, leading zeros included, so "Level_012" reports "012" while the
        // loop below is worked out from 12. It is added before parsing and therefore survives a
        // number too large for 64 bits.
        parameters.emplace_back("level_count", digits);
        std::int64_t count = 0;
        const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), count);
        if (ec != std::errc()) {
            platform::Log::Info(
                "AppMetricaEvents: progression \"{}\" has a level number too large to read; "
                "level_loop is left out",
                progression);
        } else {
            // An unknown catalogue size (no level manager, settings not set)
            // counts as no loop yet.
            const int total = totalLevels_();
            // Integer division gives the completed passes through the catalogue: level 12 with 5
            // levels is 12 / 5 = 2, and level 4 is 0. The test for a positive total also prevents
            // a division by zero.
            parameters.emplace_back("level_loop", total > 0 ? count / total : std::int64_t{0});
        }
    }

    switch (status) {
        case ProgressionStatus::Undefined:
            parameters.emplace_back("result", std::string("leave"));
            break;
        case ProgressionStatus::Complete:
            parameters.emplace_back("result", std::string("win"));
            break;
        case ProgressionStatus::Fail:
            parameters.emplace_back("result", std::string("lose"));
            break;
        default:
            break;
    }
    return parameters;
}

}  // namespace apps
