#pragma once
// What the ads facade tells the events logger, as one line per report in
// order ("Custom ADS:ShowInterstitial:MakeWin 1", "Ad Interstitial MakeWin"),
// so a test can compare whole sequences.

#include <string>
#include <vector>

#include <fmt/format.h>

#include "analytics/EventsLogger.h"
#include "analytics/IEvent.h"

namespace ads_test {

class JournalSink : public apps::IEvent {
public:
    // Registers itself; the static-state reset between tests clears the registry.
    JournalSink() { apps::EventsLogger::AddEvent(this); }

    std::vector<std::string> lines;

    void CustomEvent(const std::string& name, float value) override {
        lines.push_back(fmt::format("Custom {} {}", name, value));
    }
    void AdEvent(apps::AdType type, const std::string& placement) override {
        lines.push_back(fmt::format("Ad {} {}", apps::ToString(type), placement));
    }
    void AdEvent(apps::AdType type, const std::string& placement,
                 const std::string& result) override {
        lines.push_back(fmt::format("AdResult {} {} {}", apps::ToString(type), placement, result));
    }
    void SessionEvent(const std::string& name, apps::SessionStatue) override {
        lines.push_back("Session " + name);
    }
    void ProgressEvent(apps::ProgressionStatus, const std::string& progression, int, int) override {
        lines.push_back("Progress " + progression);
    }
    void ErrorEvent(apps::ErrorSeverity, const std::string& message) override {
        lines.push_back("Error " + message);
    }
    void IAPEvent(const std::string& id, float) override { lines.push_back("IAP " + id); }

    std::vector<std::string> Take() {
        std::vector<std::string> taken = std::move(lines);
        lines.clear();
        return taken;
    }
};

}  // namespace ads_test
