/*
 * Builds the service objects that the settings switch on and keeps them in one Started record
 * until Shutdown. Initialize walks through fixed steps, each guarded by its own slot or flag in
 * that record, and sets s_isInited only after the last, so a start-up broken by an exception can
 * be repeated. Install ties this to the runtime: the first-scene callback goes through
 * AutoInitialize, the shutdown callback takes the record apart. The logger and the ads facade are
 * given plain pointers to objects owned here, so teardown detaches them before destroying
 * anything.
 */
#include "apps/AppsIntegration.h"

#include <exception>
#include <memory>
#include <random>

#include <fmt/format.h>

#include "analytics/AppEventsService.h"
#include "analytics/AppMetricaService.h"
#include "analytics/EventsLogger.h"
#include "analytics/GameAnalyticsService.h"
#include "analytics/exception/NullReferenceException.h"
#include "apps/AppsSettings.h"
#include "apps/ads/ADSManager.h"
#include "apps/ads/ADSProviders.h"
#include "apps/analytics/AppMetricaEvents.h"
#include "apps/analytics/EventsDebug.h"
#include "apps/analytics/FacebookApp.h"
#include "apps/analytics/GameAnalyticsEvents.h"
#include "platform/app/Runtime.h"
#include "platform/core/Log.h"
#include "platform/core/StaticState.h"
#include "platform/scene/Content.h"
#include "platform/storage/DataDirectory.h"

namespace apps {

namespace {

const char* const kNotFound = "AppsSettings not found in resource folder!";

// The local analytics services, opened on first need in the data directory
// of that moment, one session for all three.
struct Services {
    std::filesystem::path folder;
    std::string sessionId;
    std::unique_ptr<GameAnalyticsService> gameAnalytics;
    std::unique_ptr<AppMetricaService> appMetrica;
    std::unique_ptr<AppEventsService> appEvents;

    void Open() {
        // The id doubles as the "already open" mark and is assigned last: if finding the folder
        // throws, it stays empty and the next call tries again.
        if (!sessionId.empty()) return;
        folder = AppsIntegration::Folder(platform::DataDirectory::Path());
        sessionId = AppsIntegration::NewSessionId();
    }
    GameAnalyticsService& GameAnalytics() {
        Open();
        if (!gameAnalytics)
            gameAnalytics =
                std::make_unique<GameAnalyticsService>(folder / "gameanalytics.jsonl", sessionId);
        return *gameAnalytics;
    }
    AppMetricaService& AppMetrica() {
        Open();
        if (!appMetrica)
            appMetrica =
                std::make_unique<AppMetricaService>(folder / "appmetrica.jsonl", sessionId);
        return *appMetrica;
    }
    AppEventsService& AppEvents() {
        Open();
        if (!appEvents)
            appEvents = std::make_unique<AppEventsService>(folder / "facebook.jsonl", sessionId);
        return *appEvents;
    }
};

// What the start-up made so far; each step looks here first, so a start-up
// repeated after a failure makes nothing twice.
struct Started {
    // Declared before applications: members are destroyed in reverse order, so the objects that
    // refer to these services go first.
    Services services;
    // Owned, in creation order; they refer to the services above.
    std::vector<std::unique_ptr<IApplication>> applications;
    // This pointer and the ones below borrow from applications; a null sink or app slot means its
    // step still has to run.
    FacebookApp* facebookApp = nullptr;
    // Set only when this start-up gave the facade its own provider; Shutdown resets the facade
    // only in that case.
    IADS* adsProvider = nullptr;
    IEvent* gameAnalyticsEvents = nullptr;
    IEvent* appMetricaEvents = nullptr;
    IEvent* eventsDebug = nullptr;
    // Kept apart from adsProvider, because the step also counts as done when someone else's
    // provider was kept and that pointer stays null.
    bool adsSettled = false;
};

std::unique_ptr<Started> s_started;
bool s_isInited = false;
bool s_installed = false;

Started& State() {
    if (!s_started) s_started = std::make_unique<Started>();
    return *s_started;
}

template <class T>
T* Keep(Started& s, std::unique_ptr<T> app) {
    // Taken before the move empties app. The object itself stays where it is when the vector
    // grows, so the pointer holds until the object is destroyed.
    T* raw = app.get();
    s.applications.push_back(std::move(app));
    return raw;
}

void RegisterSink(Started& s, IEvent*& slot, std::unique_ptr<IEvent> sink) {
    EventsLogger::AddEvent(sink.get());
    // Filled last: if AddEvent throws, the slot stays null and a repeated start-up registers the
    // sink anew.
    slot = Keep(s, std::move(sink));
}

const char* KindName(ShowADSType type) {
    switch (type) {
        case ShowADSType::Simulator:
            return "Simulator";
        case ShowADSType::Debug:
            return "Debug";
        case ShowADSType::Non:
            return "Non";
    }
    // Reached when the value matches no enumerator, for example 7 cast to the enum.
    return "unknown";
}

void StartAds(Started& s, const AppsSettings& settings) {
    if (s.adsSettled) return;
    if (ADSManager::isInited()) {
        // Someone set the facade up before us: a second Initialize would throw.
        platform::Log::Info("The ads manager is already initialized: its provider is kept");
        s.adsSettled = true;
        return;
    }
    std::unique_ptr<IADS> provider =
        MakeADSProvider(settings.showADSType, settings.adsKey(), settings.adsInfo);
    if (!provider) {
        platform::Log::Info(fmt::format("No ads provider for the kind {}: ads are not started",
                                        KindName(settings.showADSType)));
        // adsSettled stays false here, so if a later step throws, the repeated start-up asks for a
        // provider again.
        return;
    }
    // Ownership moves to the record only after this returns; if it throws, the provider is
    // destroyed here and the step stays open.
    ADSManager::Initialize(provider.get(), true, settings.adsInfo.showInterstitialEvery);
    s.adsProvider = Keep(s, std::move(provider));
    s.adsSettled = true;
}

// No content loaded (no runtime): no asset to find.
AppsSettings* FindSettings() {
    if (!platform::Content::Exists()) return nullptr;
    return platform::Resources::Load<AppsSettings>(AppsIntegration::appSettingsName);
}

void OnFirstSceneLoaded() {
    try {
        AppsIntegration::AutoInitialize();
    } catch (const std::exception& e) {
        // The game runs on without what did not start.
        platform::Log::Error(std::string("The apps did not start: ") + e.what());
    }
}

platform::StaticReset s_reset{&AppsIntegration::Reset};

}  // namespace

void AppsIntegration::AutoInitialize() {
    AppsSettings* settings = FindSettings();
    if (!settings) throw exception::NullReferenceException(kNotFound);
    if (settings->autoInitialize) Initialize(settings);
}

void AppsIntegration::Initialize() {
    // Checked before the lookup as well, so a repeated call neither loads the asset nor throws
    // when it is missing.
    if (s_isInited) return;
    Initialize(FindSettings());
}

void AppsIntegration::Initialize(AppsSettings* settings) {
    if (s_isInited) return;
    if (!settings) throw exception::NullReferenceException(kNotFound);
    Started& s = State();
    if (settings->integrateFacebook && !s.facebookApp)
        s.facebookApp = Keep(s, std::make_unique<FacebookApp>(s.services.AppEvents()));
    if (settings->integrateADS) StartAds(s, *settings);
    if (settings->integrateGameAnalytics && !s.gameAnalyticsEvents)
        RegisterSink(s, s.gameAnalyticsEvents,
                     std::make_unique<GameAnalyticsEvents>(s.services.GameAnalytics()));
    if (settings->integrateAppMetrica && !s.appMetricaEvents)
        RegisterSink(s, s.appMetricaEvents,
                     std::make_unique<AppMetricaEvents>(s.services.AppMetrica()));
    if (settings->debugMode && !s.eventsDebug)
        RegisterSink(s, s.eventsDebug, std::make_unique<EventsDebug>());
    platform::Log::Info("The apps is initialized...");
    s_isInited = true;
}

bool AppsIntegration::isInited() {
    return s_isInited;
}

std::vector<IApplication*> AppsIntegration::applications() {
    std::vector<IApplication*> out;
    // The pointers are borrowed: they must not be used after Shutdown, which destroys the objects.
    // Before a start the list is empty.
    if (s_started)
        for (const auto& app : s_started->applications)
            out.push_back(app.get());
    return out;
}

void AppsIntegration::Install() {
    if (s_installed) return;
    s_installed = true;
    platform::Runtime::AfterFirstSceneLoad().Add(&OnFirstSceneLoaded);
    platform::Runtime::BeforeShutdown().Add(&AppsIntegration::Shutdown);
}

void AppsIntegration::Uninstall() {
    // Only the callbacks are removed; services already started run on until Shutdown is called.
    if (!s_installed) return;
    s_installed = false;
    platform::Runtime::AfterFirstSceneLoad().Remove(&OnFirstSceneLoaded);
    platform::Runtime::BeforeShutdown().Remove(&AppsIntegration::Shutdown);
}

void AppsIntegration::Shutdown() {
    s_isInited = false;
    if (!s_started) return;
    // Moving the record out empties s_started first, so while the teardown runs applications() and
    // sessionId() already return empty results.
    std::unique_ptr<Started> s = std::move(s_started);
    // Out of the logger first: no event may reach a sink being taken down.
    EventsLogger::ClearEvents();
    // The facade holds the provider without owning it.
    if (s->adsProvider) ADSManager::Reset();
    // Popping from the back destroys the last created object first, an order that the vector's own
    // destructor does not promise.
    while (!s->applications.empty())
        s->applications.pop_back();
    // Runs once the service objects are gone, so whatever they logged while being destroyed is
    // written too. The services themselves are destroyed when s leaves scope.
    for (JsonLinesLog* log :
         {s->services.gameAnalytics ? &s->services.gameAnalytics->log() : nullptr,
          s->services.appMetrica ? &s->services.appMetrica->log() : nullptr,
          s->services.appEvents ? &s->services.appEvents->log() : nullptr})
        if (log) log->FlushAndWait();
}

std::string AppsIntegration::sessionId() {
    return s_started ? s_started->services.sessionId : std::string();
}

std::filesystem::path AppsIntegration::Folder(const std::filesystem::path& dataDir) {
    return dataDir / "analytics";
}

std::string AppsIntegration::NewSessionId() {
    std::random_device device;
    // The cast comes before the shift because shifting a 32-bit value by 32 bits is undefined.
    // With 1 for the high half and 2 for the low half the id is printed as 0000000100000002, the
    // zeros being padding to 16 digits.
    const std::uint64_t id = (static_cast<std::uint64_t>(device()) << 32) ^ device();
    return fmt::format("{:016x}", id);
}

void AppsIntegration::Reset() {
    Shutdown();
    appSettingsName = "AppsSettings";
}

}  // namespace apps
