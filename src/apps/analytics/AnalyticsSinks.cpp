/*
 * Builds the analytics services and their sinks as one set and holds it in s_running, so being
 * started simply means that pointer is set. Start assembles the set in a local, hands the events
 * logger bare pointers to the sinks and only then stores it. Shutdown runs the other way: logger
 * emptied, set detached, logs flushed, objects destroyed. Install only ties these two to the
 * runtime's hooks, and its flag is independent of whether a set is running.
 */
#include "apps/analytics/AnalyticsSinks.h"

#include <memory>
#include <random>

#include <fmt/format.h>

#include "analytics/AppEventsService.h"
#include "analytics/AppMetricaService.h"
#include "analytics/EventsLogger.h"
#include "analytics/GameAnalyticsService.h"
#include "apps/analytics/AppMetricaEvents.h"
#include "apps/analytics/EventsDebug.h"
#include "apps/analytics/FacebookApp.h"
#include "apps/analytics/GameAnalyticsEvents.h"
#include "platform/app/Runtime.h"
#include "platform/core/StaticState.h"
#include "platform/storage/DataDirectory.h"

namespace apps {

namespace {

// Members are destroyed in reverse order of declaration, so the sinks and facebookApp go before
// the services they hold references to. A new sink belongs below its service.
struct Running {
    std::string sessionId;
    // Services before sinks: a sink refers to its service.
    std::unique_ptr<GameAnalyticsService> gameAnalytics;
    std::unique_ptr<AppMetricaService> appMetrica;
    std::unique_ptr<AppEventsService> appEvents;
    std::unique_ptr<GameAnalyticsEvents> gameAnalyticsEvents;
    std::unique_ptr<AppMetricaEvents> appMetricaEvents;
    std::unique_ptr<EventsDebug> eventsDebug;
    std::unique_ptr<FacebookApp> facebookApp;
};

std::unique_ptr<Running> s_running;
bool s_installed = false;

void OnFirstSceneLoaded() {
    AnalyticsSinks::Start(platform::DataDirectory::Path());
}

// A test's clean slate: whatever a previous test started is written and closed.
platform::StaticReset s_reset{&AnalyticsSinks::Shutdown};

}  // namespace

void AnalyticsSinks::Install() {
    if (s_installed) return;
    s_installed = true;
    platform::Runtime::AfterFirstSceneLoad().Add(&OnFirstSceneLoaded);
    platform::Runtime::BeforeShutdown().Add(&AnalyticsSinks::Shutdown);
}

// Removes the same two function pointers that Install added. A set still running then needs an
// explicit Shutdown, because the runtime's end no longer triggers one.
void AnalyticsSinks::Uninstall() {
    if (!s_installed) return;
    s_installed = false;
    platform::Runtime::AfterFirstSceneLoad().Remove(&OnFirstSceneLoaded);
    platform::Runtime::BeforeShutdown().Remove(&AnalyticsSinks::Shutdown);
}

void AnalyticsSinks::Start(const std::filesystem::path& dataDir) {
    Shutdown();
    auto r = std::make_unique<Running>();
    r->sessionId = NewSessionId();
    const std::filesystem::path folder = Folder(dataDir);
    r->gameAnalytics =
        std::make_unique<GameAnalyticsService>(folder / "gameanalytics.jsonl", r->sessionId);
    r->appMetrica = std::make_unique<AppMetricaService>(folder / "appmetrica.jsonl", r->sessionId);
    r->appEvents = std::make_unique<AppEventsService>(folder / "facebook.jsonl", r->sessionId);
    r->gameAnalyticsEvents = std::make_unique<GameAnalyticsEvents>(*r->gameAnalytics);
    r->appMetricaEvents = std::make_unique<AppMetricaEvents>(*r->appMetrica);
    r->eventsDebug = std::make_unique<EventsDebug>();
    r->facebookApp = std::make_unique<FacebookApp>(*r->appEvents);
    const std::vector<IEvent*> sinks{r->gameAnalyticsEvents.get(), r->appMetricaEvents.get(),
                                     r->eventsDebug.get()};
    EventsLogger::AddEvents(&sinks);
    // Stored last: if opening a service throws, s_running stays null and the half-built set is
    // released with the local.
    s_running = std::move(r);
}

void AnalyticsSinks::Shutdown() {
    if (!s_running) return;
    // Out of the logger first: no event may reach a sink being taken down.
    EventsLogger::ClearEvents();
    // Moving the set out makes isStarted false and sessionId empty before the waits below. The
    // objects themselves live until the end of this function, after all three logs are flushed.
    std::unique_ptr<Running> r = std::move(s_running);
    r->gameAnalytics->log().FlushAndWait();
    r->appMetrica->log().FlushAndWait();
    r->appEvents->log().FlushAndWait();
}

bool AnalyticsSinks::isStarted() {
    return s_running != nullptr;
}

std::string AnalyticsSinks::sessionId() {
    return s_running ? s_running->sessionId : std::string();
}

std::filesystem::path AnalyticsSinks::Folder(const std::filesystem::path& dataDir) {
    return dataDir / "analytics";
}

std::string AnalyticsSinks::NewSessionId() {
    std::random_device device;
    // The first draw fills the upper 32 bits and the second the lower 32. Zero padding below keeps
    // the length fixed, so an id of 0x1f becomes "000000000000001f".
    const std::uint64_t id = (static_cast<std::uint64_t>(device()) << 32) ^ device();
    return fmt::format("{:016x}", id);
}

}  // namespace apps
