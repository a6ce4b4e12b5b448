/*
 * Formats each analytics call as a single information line in the platform log and keeps no state
 * between calls. Event, session, progression and product names pass through Slashed first, while
 * error messages and ad placements are logged exactly as given. Enum arguments are written through
 * their ToString overloads.
 */
#include "apps/analytics/EventsDebug.h"

#include <algorithm>

#include <fmt/format.h>

#include "platform/core/Log.h"

namespace apps {

namespace {

// Names are written with "/" for ":", the separator design events use
// ("ADS:ShowInterstitial:<placement>"), so they read as paths in the log.
std::string Slashed(std::string name) {
    // Works on the by-value copy, so the caller's name, which other sinks may receive too, keeps
    // its colons. "ADS:Show:Menu" is logged as "ADS/Show/Menu".
    std::replace(name.begin(), name.end(), ':', '/');
    return name;
}

}  // namespace

EventsDebug::EventsDebug() {
    Initialize();
}

// Only writes the line and prepares nothing; the constructor has already called it once, so a
// further call just logs it again.
void EventsDebug::Initialize() {
    platform::Log::Info("Events is initialized");
}

void EventsDebug::CustomEvent(const std::string& eventName, float value) {
    platform::Log::Info("Design-Event, Event name: {}, value: {}", Slashed(eventName), value);
}

void EventsDebug::SessionEvent(const std::string& sessionName, SessionStatue statue) {
    platform::Log::Info("Session-Event, session name: {}, statue: {}", Slashed(sessionName),
                        ToString(statue));
}

void EventsDebug::ProgressEvent(ProgressionStatus status, const std::string& progression,
                                int levelID, int score) {
    platform::Log::Info(
        "Progress-Event, ProgressionStatus: {}, progression: {}, level ID: {}, "
        "score: {}",
        ToString(status), Slashed(progression), levelID, score);
}

// Chosen by argument count when called on this class directly. A report that comes through the
// IEvent interface with a level id reaches the four-argument overload, whose line differs by the
// "level ID" part.
void EventsDebug::ProgressEvent(ProgressionStatus status, const std::string& progression,
                                int score) {
    platform::Log::Info("Progress-Event, ProgressionStatus: {}, progression: {}, score: {}",
                        ToString(status), Slashed(progression), score);
}

// The message is free text rather than a colon-separated name, so its colons are kept; a text such
// as "load: failed" stays readable.
void EventsDebug::ErrorEvent(ErrorSeverity severity, const std::string& message) {
    platform::Log::Info("Error-Event, Severity: {}, message: {}", ToString(severity), message);
}

void EventsDebug::IAPEvent(const std::string& productIAPID, float price) {
    platform::Log::Info("IAP-Event, productIAPID: {}, price: {}", Slashed(productIAPID), price);
}

void EventsDebug::AdEvent(AdType adType, const std::string& placementName) {
    platform::Log::Info("Ads-Event, Type: {}, Placement: {}", ToString(adType), placementName);
}

void EventsDebug::AdEvent(AdType adType, const std::string& placementName,
                          const std::string& result) {
    platform::Log::Info("Ads-Event, Type: {}, Placement: {}, Result: {}", ToString(adType),
                        placementName, result);
}

}  // namespace apps
