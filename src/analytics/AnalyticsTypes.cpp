/*
 * Turns the report enumerations into text, with one stateless ToString overload per type. Each
 * switch returns the names of its listed members, and any other value passes on to Number, so a
 * caller gets a string whatever was cast in.
 */
#include "analytics/AnalyticsTypes.h"

namespace apps {

namespace {
template <class E>
std::string Number(E value) {
    // A scoped enumeration does not convert to an integer by itself, hence the cast; std::int32_t
    // is the underlying type these enumerations declare, so no value is cut.
    return std::to_string(static_cast<std::int32_t>(value));
}
}  // namespace

std::string ToString(ProgressionStatus value) {
    switch (value) {
        case ProgressionStatus::Undefined:
            return "Undefined";
        case ProgressionStatus::Start:
            return "Start";
        case ProgressionStatus::Complete:
            return "Complete";
        case ProgressionStatus::Fail:
            return "Fail";
    }
    return Number(value);
}

std::string ToString(AdType value) {
    switch (value) {
        case AdType::Undefined:
            return "Undefined";
        case AdType::RewardedVideo:
            return "RewardedVideo";
        case AdType::Interstitial:
            return "Interstitial";
        case AdType::OfferWall:
            return "OfferWall";
        case AdType::Banner:
            return "Banner";
    }
    // The gaps in AdType end up here too: a value cast from 3 matches no case and comes back as
    // "3".
    return Number(value);
}

std::string ToString(ErrorSeverity value) {
    switch (value) {
        case ErrorSeverity::Undefined:
            return "Undefined";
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
    }
    return Number(value);
}

std::string ToString(SessionStatue value) {
    switch (value) {
        case SessionStatue::Started:
            return "Started";
        case SessionStatue::Completed:
            return "Completed";
    }
    return Number(value);
}

}  // namespace apps
