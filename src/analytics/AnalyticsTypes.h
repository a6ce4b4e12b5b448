#pragma once
// The vocabulary of analytics reports. The numeric values are what sinks
// translate into their services' codes, so they must never shift.

#include <cstdint>
#include <string>

namespace apps {

enum class ProgressionStatus : std::int32_t {
    Undefined = 0,
    Start = 1,
    Complete = 2,
    Fail = 3,
};

// There is deliberately no 1 or 3: the values mirror the ad services' own codes.
enum class AdType : std::int32_t {
    Undefined = 0,
    RewardedVideo = 2,
    Interstitial = 4,
    OfferWall = 5,
    Banner = 6,
};

enum class ErrorSeverity : std::int32_t {
    Undefined = 0,
    Debug = 1,
    Info = 2,
    Warning = 3,
    Error = 4,
    Critical = 5,
};

enum class SessionStatue : std::int32_t {
    Started = 0,
    Completed = 1,
};

// The member's name as sinks log it; a value outside the enumeration comes
// back as its decimal number, so a bad cast is still readable in the log.
std::string ToString(ProgressionStatus value);
std::string ToString(AdType value);
std::string ToString(ErrorSeverity value);
std::string ToString(SessionStatue value);

}  // namespace apps
