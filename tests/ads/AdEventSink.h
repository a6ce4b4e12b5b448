#pragma once
// An analytics sink that keeps the advertisement results it hears, so tests
// can see what the ad adapter reported.

#include <string>
#include <tuple>
#include <vector>

#include "analytics/EventsLogger.h"
#include "analytics/IEvent.h"

namespace testing_support {

struct AdResult {
    apps::AdType type;
    std::string placement;
    std::string result;
    friend bool operator==(const AdResult&, const AdResult&) = default;
};

inline void PrintTo(const AdResult& r, std::ostream* os) {
    *os << apps::ToString(r.type) << " " << r.placement << " " << r.result;
}

class AdEventSink : public apps::IEvent {
public:
    // Registers itself; the static-state reset between tests clears the registry.
    AdEventSink() { apps::EventsLogger::AddEvent(this); }

    std::vector<AdResult> results;
    // Every other report, by kind, so a stray one shows up.
    int others = 0;

    void AdEvent(apps::AdType type, const std::string& placement,
                 const std::string& result) override {
        results.push_back({type, placement, result});
    }
    void AdEvent(apps::AdType, const std::string&) override { ++others; }
    void CustomEvent(const std::string&, float) override { ++others; }
    void SessionEvent(const std::string&, apps::SessionStatue) override { ++others; }
    void ProgressEvent(apps::ProgressionStatus, const std::string&, int, int) override {}
    void ErrorEvent(apps::ErrorSeverity, const std::string&) override { ++others; }
    void IAPEvent(const std::string&, float) override { ++others; }
};

}  // namespace testing_support
