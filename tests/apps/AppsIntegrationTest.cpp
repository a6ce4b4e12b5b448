// The services bootstrap: what each switch starts and in which order, a
// start-up repeated after a failure, the missing ads provider, the settings
// asset looked up by name, and the start with a runtime's first scene.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "analytics/AnalyticsTestSupport.h"
#include "analytics/EventsLogger.h"
#include "analytics/ProgressEvents.h"
#include "analytics/exception/ArgumentEmptryOrNullException.h"
#include "analytics/exception/NullReferenceException.h"
#include "apps/AppsIntegration.h"
#include "apps/AppsSettings.h"
#include "apps/ads/ADSDebugger.h"
#include "apps/ads/ADSManager.h"
#include "apps/ads/ADSSimulator.h"
#include "apps/analytics/AppMetricaEvents.h"
#include "apps/analytics/EventsDebug.h"
#include "apps/analytics/FacebookApp.h"
#include "apps/analytics/GameAnalyticsEvents.h"
#include "platform/app/Runtime.h"
#include "platform/scene/Content.h"
#include "platform/storage/DataDirectory.h"
#include "support/TestSupport.h"

namespace {

using analytics_test::LinesWith;
using apps::AppsIntegration;
using apps::AppsSettings;
using apps::EventsLogger;
using apps::IApplication;
using apps::ShowADSType;

// The kinds of the service objects started, in creation order.
std::vector<std::string> Kinds() {
    // A kind not listed here becomes "?", so an unexpected service fails the comparison instead of
    // going unseen.
    std::vector<std::string> out;
    for (IApplication* app : AppsIntegration::applications()) {
        if (dynamic_cast<apps::FacebookApp*>(app))
            out.push_back("FacebookApp");
        else if (dynamic_cast<apps::ADSSimulator*>(app))
            out.push_back("ADSSimulator");
        else if (dynamic_cast<apps::ADSDebugger*>(app))
            out.push_back("ADSDebugger");
        else if (dynamic_cast<apps::GameAnalyticsEvents*>(app))
            out.push_back("GameAnalyticsEvents");
        else if (dynamic_cast<apps::AppMetricaEvents*>(app))
            out.push_back("AppMetricaEvents");
        else if (dynamic_cast<apps::EventsDebug*>(app))
            out.push_back("EventsDebug");
        else
            out.push_back("?");
    }
    return out;
}

// Counts lines, not occurrences. A file that does not exist gives 0, so an expected 0 does not
// prove that the file is there.
int FileLinesWith(const std::filesystem::path& file, const std::string& text) {
    std::ifstream in(file);
    int n = 0;
    for (std::string line; std::getline(in, line);)
        n += line.find(text) != std::string::npos ? 1 : 0;
    return n;
}

// The services write into a temporary data directory.
class AppsIntegrationTest : public testing_support::EngineTest {
protected:
    // Set before the test body runs, so that no start can write outside the temporary folder.
    AppsIntegrationTest() { platform::DataDirectory::Set(dir.path()); }
    std::filesystem::path Folder() const { return AppsIntegration::Folder(dir.path()); }
    testing_support::TempDir dir;
};

TEST_F(AppsIntegrationTest, EachSwitchStartsItsServiceInTheFixedOrder) {
    struct Case {
        const char* what;
        void (*set)(AppsSettings&);
        // Service objects in creation order, which also covers those that are not event sinks.
        std::vector<std::string> kinds;
        // Registered sinks only. FacebookApp and the ads providers are not among them, so the
        // defaults make four objects but three loggers.
        int loggers;
        bool adsManager;
    };
    const Case cases[] = {
        // The constructor's defaults: no ads; the app events and the three sinks.
        {"defaults",
         [](AppsSettings&) {},
         {"FacebookApp", "GameAnalyticsEvents", "AppMetricaEvents", "EventsDebug"},
         3,
         false},
        {"all off: only the log line",
         [](AppsSettings& s) {
             s.integrateFacebook = s.integrateGameAnalytics = s.integrateAppMetrica = false;
             s.debugMode = false;
         },
         {},
         0,
         false},
        {"only the debug log",
         [](AppsSettings& s) {
             // debugMode is on by default and left alone here, which is why EventsDebug remains.
             s.integrateFacebook = s.integrateGameAnalytics = s.integrateAppMetrica = false;
         },
         {"EventsDebug"},
         1,
         false},
        // The ads provider comes after the app events and before the sinks.
        {"ads through the log-only provider",
         [](AppsSettings& s) {
             s.integrateADS = true;
             s.showADSType = ShowADSType::Debug;
         },
         {"FacebookApp", "ADSDebugger", "GameAnalyticsEvents", "AppMetricaEvents", "EventsDebug"},
         3,
         true},
        {"ads through the simulator",
         [](AppsSettings& s) {
             s.integrateADS = true;
             s.showADSType = ShowADSType::Simulator;
         },
         {"FacebookApp", "ADSSimulator", "GameAnalyticsEvents", "AppMetricaEvents", "EventsDebug"},
         3,
         true},
        // No provider for the kind: the ads step is skipped, the sinks still come.
        {"ads wanted, no provider",
         [](AppsSettings& s) {
             // A kind without a provider is not an error: the result equals the defaults, with no
             // ads object and no ads manager.
             s.integrateADS = true;
             s.showADSType = ShowADSType::Non;
         },
         {"FacebookApp", "GameAnalyticsEvents", "AppMetricaEvents", "EventsDebug"},
         3,
         false},
        {"ads wanted, a kind out of range",
         [](AppsSettings& s) {
             s.integrateADS = true;
             s.showADSType = static_cast<ShowADSType>(7);
         },
         {"FacebookApp", "GameAnalyticsEvents", "AppMetricaEvents", "EventsDebug"},
         3,
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Without the reset the second row would find the services already started and Initialize
        // would add nothing. The data directory is set again afterwards, so the row writes into
        // the temporary folder whatever the reset did to it.
        platform::StaticState::ResetAll();
        platform::DataDirectory::Set(dir.path());
        log.Clear();
        // A fresh object per row, so one row's switches do not carry over into the next.
        AppsSettings settings;
        c.set(settings);
        AppsIntegration::Initialize(&settings);
        EXPECT_TRUE(AppsIntegration::isInited());
        EXPECT_EQ(Kinds(), c.kinds);
        EXPECT_EQ(EventsLogger::totalLoggers(), c.loggers);
        EXPECT_EQ(apps::ADSManager::isInited(), c.adsManager);
        // The closing log line is expected once in each row, even where no service was switched
        // on.
        EXPECT_EQ(LinesWith(log, "The apps is initialized..."), 1);
    }
}

TEST_F(AppsIntegrationTest, TheSinksAreServedDebugLogFirstAndEachOnce) {
    AppsSettings settings;
    AppsIntegration::Initialize(&settings);
    // Drops the start-up messages, so that the first line left is the first one the event wrote.
    log.Clear();
    apps::ProgressEvents::OnLevelStarted(3, 2);
    // The services buffer their lines, so they have to be shut down before the files are read.
    AppsIntegration::Shutdown();
    // The debug log, registered last, heard it first: its line is the first
    // the event wrote; each service wrote it once.
    ASSERT_FALSE(log.lines().empty());
    // rfind with start position 0 can match only at the beginning, so this tests for a prefix.
    EXPECT_EQ(log.lines().front().text.rfind("Progress-Event", 0), 0u);
    EXPECT_EQ(LinesWith(log, "Progress-Event"), 1);
    EXPECT_EQ(FileLinesWith(Folder() / "gameanalytics.jsonl", "\"progression\":\"Level_3\""), 1);
    EXPECT_EQ(FileLinesWith(Folder() / "appmetrica.jsonl", "\"level_start\""), 1);
    // This line comes from the start of the app events, not from the level event, and must not be
    // repeated either.
    EXPECT_EQ(FileLinesWith(Folder() / "facebook.jsonl", "fb_mobile_activate_app"), 1);
}

TEST_F(AppsIntegrationTest, ASecondStartAfterACompleteOneAddsNothing) {
    AppsSettings settings;
    AppsIntegration::Initialize(&settings);
    // A copy of the pointers. If the later calls created or replaced an object, the comparison
    // below would differ.
    const std::vector<IApplication*> first = AppsIntegration::applications();
    AppsIntegration::Initialize(&settings);
    AppsIntegration::Initialize();  // by name: the same, nothing looked up is needed
    EXPECT_EQ(AppsIntegration::applications(), first);
    EXPECT_EQ(EventsLogger::totalLoggers(), 3);
    EXPECT_EQ(LinesWith(log, "The apps is initialized..."), 1);
}

// A start can fail halfway and be called again. The second call keeps what already exists and
// continues with the step that failed, so the caller just corrects the settings and repeats it.
TEST_F(AppsIntegrationTest, AStartStoppedByAnErrorGoesOnWithoutMakingAnythingTwice) {
    AppsSettings settings;
    settings.integrateADS = true;
    settings.showADSType = ShowADSType::Simulator;
    settings.androidKey = settings.iosKey = "";  // the simulator refuses an empty key
    EXPECT_THROW(AppsIntegration::Initialize(&settings),
                 apps::exception::ArgumentEmptryOrNullException);
    // Stopped at the ads: the app events were made, no sink registered yet.
    EXPECT_FALSE(AppsIntegration::isInited());
    // FacebookApp comes before the ads step and the sinks after it, so at this point one object
    // exists and no logger is registered.
    EXPECT_EQ(Kinds(), std::vector<std::string>{"FacebookApp"});
    EXPECT_EQ(EventsLogger::totalLoggers(), 0);
    // Remembered to tell a kept object from a new one of the same kind, which the list of kinds
    // alone could not show.
    IApplication* facebook = AppsIntegration::applications().front();

    settings.androidKey = settings.iosKey = "sim-key-0042";
    AppsIntegration::Initialize(&settings);
    EXPECT_TRUE(AppsIntegration::isInited());
    EXPECT_TRUE(apps::ADSManager::isInited());
    EXPECT_EQ(Kinds(),
              (std::vector<std::string>{"FacebookApp", "ADSSimulator", "GameAnalyticsEvents",
                                        "AppMetricaEvents", "EventsDebug"}));
    EXPECT_EQ(AppsIntegration::applications().front(), facebook);
    EXPECT_EQ(EventsLogger::totalLoggers(), 3);
    // The key is configuration: the log never holds it.
    EXPECT_EQ(LinesWith(log, "sim-key-0042"), 0);
    AppsIntegration::Shutdown();
    // One activation in the file, although Initialize ran twice.
    EXPECT_EQ(FileLinesWith(Folder() / "facebook.jsonl", "fb_mobile_activate_app"), 1);
    // This start set up the ads manager, so the shutdown takes it down as well.
    EXPECT_FALSE(apps::ADSManager::isInited());
}

// When an ads manager is already set up, the start leaves it alone and makes no provider of its
// own, even with ads switched on: the kinds hold no ADSDebugger. The sinks are still created, and
// the start counts as complete.
TEST_F(AppsIntegrationTest, AnAdsManagerSetUpBeforeIsKeptAndTheStartGoesOn) {
    apps::ADSDebugger other("other-key");
    apps::ADSManager::Initialize(&other, false, 0);
    AppsSettings settings;
    settings.integrateADS = true;
    settings.showADSType = ShowADSType::Debug;
    AppsIntegration::Initialize(&settings);
    EXPECT_TRUE(AppsIntegration::isInited());
    EXPECT_EQ(Kinds(), (std::vector<std::string>{"FacebookApp", "GameAnalyticsEvents",
                                                 "AppMetricaEvents", "EventsDebug"}));
    // Not ours: the shutdown leaves it set up.
    AppsIntegration::Shutdown();
    EXPECT_TRUE(apps::ADSManager::isInited());
}

TEST_F(AppsIntegrationTest, MissingSettingsStartNothing) {
    // A std::string rather than a char pointer, so that the comparison with what() is one of text
    // and not of addresses.
    const std::string message = "AppsSettings not found in resource folder!";
    try {
        AppsIntegration::Initialize(nullptr);
        ADD_FAILURE() << "no error";
    } catch (const apps::exception::NullReferenceException& e) {
        EXPECT_EQ(e.what(), message);
    }
    // The check comes before any service is made, so a failed call leaves no object, no sink and
    // no started state behind.
    EXPECT_FALSE(AppsIntegration::isInited());
    EXPECT_TRUE(AppsIntegration::applications().empty());
    EXPECT_EQ(EventsLogger::totalLoggers(), 0);
}

// Looked up by name in the resources folder of a runtime's content.
class AppsRuntimeTest : public testing_support::RuntimeTest {
protected:
    // The scene must be in the content folder before a runtime is started with it. Install
    // arranges the start; the services themselves come up with the runtime's first scene.
    AppsRuntimeTest() {
        content.Write("scenes/Main.json", R"({"objects": []})");
        AppsIntegration::Install();
    }
    // Takes the hook away again, so that runtimes in other tests do not start the services.
    ~AppsRuntimeTest() override { AppsIntegration::Uninstall(); }
};

TEST_F(AppsRuntimeTest, TheServicesStartWithTheFirstSceneAndWriteOutAtTheEnd) {
    // The asset names just its type. The fields it leaves out keep their defaults, which give the
    // three sinks expected below.
    content.Write("resources/AppsSettings.json", R"({"type": "apps.AppsSettings"})");
    AppsIntegration::Install();  // twice: still one start
    StartRuntime("Main");
    ASSERT_TRUE(AppsIntegration::isInited());
    EXPECT_EQ(EventsLogger::totalLoggers(), 3);
    // A single line shows that the second Install did not add a second start.
    EXPECT_EQ(LinesWith(log, "Events is initialized"), 1);
    EXPECT_EQ(AppsIntegration::sessionId().size(), 16u);
    // Not a level's end: it waits in memory until the run ends.
    EventsLogger::CustomEvent("menu:store", 1);
    // Passing frames alone must not write the event out. The 0 below holds whether the file is
    // missing or merely lacks the line.
    runtime().RunFrames(3);
    const std::filesystem::path file = data.path() / "analytics" / "gameanalytics.jsonl";
    EXPECT_EQ(FileLinesWith(file, "menu:store"), 0);
    // Ending the run shuts the services down, which writes the waiting event and empties the
    // registry.
    StopRuntime();
    EXPECT_FALSE(AppsIntegration::isInited());
    EXPECT_FALSE(EventsLogger::isHasLoggers());
    EXPECT_EQ(FileLinesWith(file, "menu:store"), 1);
}

TEST_F(AppsRuntimeTest, AutoInitializeFollowsTheSettings) {
    struct Case {
        const char* what;
        // The whole JSON text of the settings asset, written to the resources folder before the
        // runtime starts.
        const char* asset;  // null: no asset
        bool started;
        bool errorLine;
    };
    const Case cases[] = {
        {"on", R"({"type": "apps.AppsSettings", "autoInitialize": true})", true, false},
        {"off: waits for an explicit start",
         R"({"type": "apps.AppsSettings", "autoInitialize": false})", false, false},
        // The game goes on without its services, and says why.
        {"no asset", nullptr, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Removes the asset of the previous row, or the row without one would still find it.
        // Removing a file that does not exist is no error.
        std::filesystem::remove(content.path() / "resources" / "AppsSettings.json");
        if (c.asset) content.Write("resources/AppsSettings.json", c.asset);
        log.Clear();
        StartRuntime("Main");
        EXPECT_EQ(AppsIntegration::isInited(), c.started);
        EXPECT_EQ(log.Contains("AppsSettings not found in resource folder!", true), c.errorLine);
        // Reached by the row that switches the automatic start off: the asset is there, so an
        // explicit start by name still works.
        if (c.asset && !c.started) {
            AppsIntegration::Initialize();
            EXPECT_TRUE(AppsIntegration::isInited());
        }
        // Ends the services with the runtime, so the next row begins unstarted.
        StopRuntime();
    }
}

// Runs on the real content folder instead of a temporary one, so a changed settings asset is
// noticed here. It has no fixture and therefore does the static reset itself.
TEST(AppsSettingsContent, TheShippedSettingsStartTheSimulatorAndTheThreeSinks) {
    platform::StaticState::ResetAll();
    // Declared before the runtime, so the folder is removed only after the runtime that writes
    // into it is gone.
    testing_support::TempDir data;
    platform::Runtime rt(
        platform::Runtime::Options{GLOOP_TEST_CONTENT_DIR, data.path(), 1, 1.0f / 60.0f, false});
    auto* settings = platform::Resources::Load<AppsSettings>(AppsIntegration::appSettingsName);
    // Fatal on purpose: the lines below read through this pointer.
    ASSERT_NE(settings, nullptr);
    EXPECT_TRUE(settings->autoInitialize);
    EXPECT_TRUE(settings->integrateADS);
    EXPECT_EQ(settings->showADSType, ShowADSType::Simulator);
    EXPECT_FALSE(settings->adsKey().empty());
    EXPECT_EQ(settings->adsInfo.showInterstitialEvery, 45);
    EXPECT_TRUE(settings->integrateGameAnalytics && settings->integrateAppMetrica &&
                settings->debugMode);
    // Passes the loaded object directly, so the services start from exactly the values checked
    // above.
    AppsIntegration::Initialize(settings);
    EXPECT_EQ(Kinds(),
              (std::vector<std::string>{"FacebookApp", "ADSSimulator", "GameAnalyticsEvents",
                                        "AppMetricaEvents", "EventsDebug"}));
    // Shuts the services down while the runtime and the data folder still exist.
    AppsIntegration::Shutdown();
}

}  // namespace
