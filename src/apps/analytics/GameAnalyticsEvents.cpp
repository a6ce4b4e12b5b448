/*
 * Forwards analytics calls to the service, translating the game's enums through the Convert
 * overloads on the way. Calls the service has no matching kind for, such as sessions and
 * purchases, become design events whose colon-separated name carries the detail. The overloads
 * with extra arguments drop them and pass on to the shorter ones, so each kind of report has one
 * place that talks to the service. The constructor initialises the service before any event can
 * come through this sink.
 */
#include "apps/analytics/GameAnalyticsEvents.h"

namespace apps {

namespace {
// The ad network the game's ads are reported under.
const std::string kAdNetworkName = "IronSource";
}  // namespace

GameAnalyticsEvents::GameAnalyticsEvents(GameAnalyticsService& service) : service_(service) {
    Initialize();
}

void GameAnalyticsEvents::Initialize() {
    service_.Initialize();
}

void GameAnalyticsEvents::CustomEvent(const std::string& eventName, float value) {
    service_.NewDesignEvent(eventName, value);
}

// The state becomes the last part of the name and no value is passed, so each state of a session
// is a separate design event.
void GameAnalyticsEvents::SessionEvent(const std::string& sessionName, SessionStatue statue) {
    service_.NewDesignEvent(sessionName + ":" + ToString(statue));
}

void GameAnalyticsEvents::ProgressEvent(ProgressionStatus status, const std::string& progression,
                                        int /*levelID*/, int score) {
    // Overload resolution picks the three-argument version below, since the level id is left out;
    // passing the id on here would make the method call itself.
    ProgressEvent(status, progression, score);
}

void GameAnalyticsEvents::ProgressEvent(ProgressionStatus status, const std::string& progression,
                                        int score) {
    service_.NewProgressionEvent(Convert(status), progression, score);
}

void GameAnalyticsEvents::ErrorEvent(ErrorSeverity severity, const std::string& message) {
    service_.NewErrorEvent(Convert(severity), message);
}

void GameAnalyticsEvents::IAPEvent(const std::string& productIAPID, float price) {
    // The product goes into the name and the price into the value: "coins" at 1.99 is reported as
    // "IAP:coins" with 1.99.
    service_.NewDesignEvent("IAP:" + productIAPID, price);
}

void GameAnalyticsEvents::AdEvent(AdType adType, const std::string& placementName) {
    service_.NewAdEvent(GameAnalyticsService::AdAction::Show, Convert(adType), kAdNetworkName,
                        placementName);
}

void GameAnalyticsEvents::AdEvent(AdType adType, const std::string& placementName,
                                  const std::string& /*result*/) {
    AdEvent(adType, placementName);
}

// Mapped name by name instead of cast, so the two enums need not share numbering. A status without
// a case here is reported as Undefined, so a new one needs its own line to be told apart. The
// other two overloads follow the same rule.
GameAnalyticsService::ProgressionStatus GameAnalyticsEvents::Convert(ProgressionStatus status) {
    using S = GameAnalyticsService::ProgressionStatus;
    switch (status) {
        case ProgressionStatus::Start:
            return S::Start;
        case ProgressionStatus::Complete:
            return S::Complete;
        case ProgressionStatus::Fail:
            return S::Fail;
        default:
            return S::Undefined;
    }
}

GameAnalyticsService::ErrorSeverity GameAnalyticsEvents::Convert(ErrorSeverity severity) {
    using S = GameAnalyticsService::ErrorSeverity;
    switch (severity) {
        case ErrorSeverity::Debug:
            return S::Debug;
        case ErrorSeverity::Info:
            return S::Info;
        case ErrorSeverity::Warning:
            return S::Warning;
        case ErrorSeverity::Error:
            return S::Error;
        case ErrorSeverity::Critical:
            return S::Critical;
        default:
            return S::Undefined;
    }
}

GameAnalyticsService::AdType GameAnalyticsEvents::Convert(AdType adType) {
    using T = GameAnalyticsService::AdType;
    switch (adType) {
        case AdType::RewardedVideo:
            return T::RewardedVideo;
        case AdType::Interstitial:
            return T::Interstitial;
        case AdType::OfferWall:
            return T::OfferWall;
        case AdType::Banner:
            return T::Banner;
        default:
            return T::Undefined;
    }
}

}  // namespace apps
