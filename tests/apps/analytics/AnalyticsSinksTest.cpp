/*
 * Sends game events through the static EventsLogger and checks what three sinks make of them: two
 * write JSON lines through a service each, the third writes a readable line to the log. The
 * fixture builds the services, then the sinks on top of them, then registers the sinks; the logger
 * serves the last registered first, and several checks lean on that. Service files are filled
 * asynchronously, so a test waits on a service's log before reading its file. The registry is
 * static, so building the sinks twice in one test needs a reset between. The last two tests drive
 * EventsDebug and FacebookApp directly, without the logger.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "analytics/AnalyticsTestSupport.h"
#include "analytics/AppEventsService.h"
#include "analytics/AppMetricaService.h"
#include "analytics/EventsLogger.h"
#include "analytics/GameAnalyticsService.h"
#include "analytics/ProgressEvents.h"
#include "apps/analytics/AppMetricaEvents.h"
#include "apps/analytics/EventsDebug.h"
#include "apps/analytics/FacebookApp.h"
#include "apps/analytics/GameAnalyticsEvents.h"
#include "support/TestSupport.h"

namespace {

using analytics_test::LinesWith;

using apps::AdType;
using apps::ErrorSeverity;
using apps::EventsLogger;
using apps::ProgressionStatus;
using apps::SessionStatue;
using Ordered = nlohmann::ordered_json;

// The lines of a JSON-lines file without the stamps every line carries, in
// file order and with their keys in written order.
std::vector<std::string> EventLines(const std::filesystem::path& file) {
    std::vector<std::string> out;
    // A file that does not exist fails to open and the loop never runs, so "nothing was written"
    // and "no file yet" both read as an empty list.
    std::ifstream in(file);
    std::string text;
    while (std::getline(in, text)) {
        // A line that is not valid JSON throws here and fails the test, so a half-written line
        // cannot pass unnoticed. The ordered type keeps keys as written; the plain nlohmann::json
        // would sort them.
        Ordered line = Ordered::parse(text);
        for (const char* stamp : {"time", "session", "game_time"}) {
            // EXPECT rather than ASSERT, because ASSERT returns without a value and would not
            // compile in a function that returns a vector. Erasing a missing key by name does
            // nothing, so the loop can go on after a failure.
            EXPECT_TRUE(line.contains(stamp)) << text;
            line.erase(stamp);
        }
        out.push_back(line.dump());
    }
    return out;
}

// The three sinks in the bootstrap's order over services writing into a
// temporary folder.
class SinksFixture : public testing_support::EngineTest {
protected:
    // Builds a full set of services and sinks and registers them. Calling it again in one test
    // needs a static-state reset first and the old objects released, as the table test does.
    void Start(int totalLevels, bool online) {
        gameAnalytics = std::make_unique<apps::GameAnalyticsService>(dir.path() / "ga.jsonl", "s1");
        appMetrica = std::make_unique<apps::AppMetricaService>(dir.path() / "am.jsonl", "s1");
        gaSink = std::make_unique<apps::GameAnalyticsEvents>(*gameAnalytics);
        // Both values are captured by copy: the sink keeps asking for them when events arrive,
        // long after this function's parameters are gone.
        amSink = std::make_unique<apps::AppMetricaEvents>(
            *appMetrica, [totalLevels] { return totalLevels; }, [online] { return online; });
        debugSink = std::make_unique<apps::EventsDebug>();
        // Registration order is part of what is tested. Events run through the list backwards:
        // debug sink, then second service, then first service.
        const std::vector<apps::IEvent*> sinks{gaSink.get(), amSink.get(), debugSink.get()};
        EventsLogger::AddEvents(&sinks);
        // Creating the debug sink already logs a line, so the log is emptied here; otherwise the
        // first line after an event would not be the event's own.
        log.Clear();
    }
    // Blocks until both services have put their pending lines on disk. Call it after sending and
    // before EventLines, or the files may still lack the newest lines.
    void Written() {
        gameAnalytics->log().FlushAndWait();
        appMetrica->log().FlushAndWait();
    }

    // Members are destroyed in reverse order, so the declaration order matters: sinks go before
    // the services they were built on, and the services go before the folder that holds their
    // files.
    testing_support::TempDir dir;
    std::unique_ptr<apps::GameAnalyticsService> gameAnalytics;
    std::unique_ptr<apps::AppMetricaService> appMetrica;
    std::unique_ptr<apps::GameAnalyticsEvents> gaSink;
    std::unique_ptr<apps::AppMetricaEvents> amSink;
    std::unique_ptr<apps::EventsDebug> debugSink;
};

using AnalyticsSinksTest = SinksFixture;

// Each row is one logger call with the exact text expected from all three sinks. Whole lines are
// compared as strings, so key order, number format and an absent key all count.
TEST_F(AnalyticsSinksTest, EachEventIsTranslatedForEachService) {
    struct Case {
        const char* what;
        std::function<void()> send;
        // Colons in event names, placements and progressions turn into slashes here, but an error
        // message is left as it is: "disk: full" keeps its colon.
        std::string debugLine;
        std::string firstService;   // the first service's line; empty: none
        std::string secondService;  // the second service's line; empty: none
        // Rows that stop before these two fields keep the defaults, a catalogue of 5 levels and a
        // connection. The catalogue size only affects level_loop, the connection only the ad
        // lines.
        int totalLevels = 5;
        bool online = true;
    };
    // With a catalogue of 5, OnLevelCompleted(12, 3) gives level_number 3 + 1 = 4, level_count
    // "12" as text and level_loop 12 / 5 = 2. "w2:Level_11" stops at the first digits, so
    // level_count is "2" and the loop 2 / 5 = 0. "bonus" has no digits and loses level_count and
    // level_loop, yet keeps level_number 4 + 1 = 5. Status 9 is sent on as "Undefined" but, unlike
    // the real Undefined, without the "leave" result. Ad type 3 is "Undefined" for the first
    // service and "3" for the second.
    const Case cases[] = {
        // Design events: names keep their colons for the service, slashes in the log.
        {"design", [] { EventsLogger::CustomEvent("ADS:ShowInterstitial:ad_on_replay", 1); },
         "Design-Event, Event name: ADS/ShowInterstitial/ad_on_replay, value: 1",
         R"({"event":"design","event_id":"ADS:ShowInterstitial:ad_on_replay","value":1})", ""},
        {"design with an empty name", [] { EventsLogger::CustomEvent("", 2.5f); },
         "Design-Event, Event name: , value: 2.5",
         R"({"event":"design","event_id":"","value":2.5})", ""},
        {"session", [] { EventsLogger::SessionEvent("menu:open", SessionStatue::Completed); },
         "Session-Event, session name: menu/open, statue: Completed",
         R"({"event":"design","event_id":"menu:open:Completed"})", ""},
        {"purchase", [] { EventsLogger::IAPEvent("coins:100", 0.99f); },
         "IAP-Event, productIAPID: coins/100, price: 0.99",
         R"({"event":"design","event_id":"IAP:coins:100","value":0.99})", ""},
        {"error", [] { EventsLogger::ErrorEvent(ErrorSeverity::Warning, "disk: full"); },
         "Error-Event, Severity: Warning, message: disk: full",
         R"({"event":"error","severity":"Warning","message":"disk: full"})", ""},
        {"error of no severity", [] { EventsLogger::ErrorEvent(ErrorSeverity::Undefined, "x"); },
         "Error-Event, Severity: Undefined, message: x",
         R"({"event":"error","severity":"Undefined","message":"x"})", ""},

        // Level progress: the level id goes to the second service only, one up.
        {"completed", [] { apps::ProgressEvents::OnLevelCompleted(12, 3); },
         "Progress-Event, ProgressionStatus: Complete, progression: Level_12, level ID: 3, score: "
         "1",
         R"({"event":"progression","status":"Complete","progression":"Level_12","score":1})",
         R"({"event":"level_finish","level_number":4,"level_count":"12","level_loop":2,"result":"win"})"},
        {"started: no result", [] { apps::ProgressEvents::OnLevelStarted(0, 0); },
         "Progress-Event, ProgressionStatus: Start, progression: Level_0, level ID: 0, score: 1",
         R"({"event":"progression","status":"Start","progression":"Level_0","score":1})",
         R"({"event":"level_start","level_number":1,"level_count":"0","level_loop":0})"},
        {"failed", [] { apps::ProgressEvents::OnLevelFieled(7, 6); },
         "Progress-Event, ProgressionStatus: Fail, progression: Level_7, level ID: 6, score: 1",
         R"({"event":"progression","status":"Fail","progression":"Level_7","score":1})",
         R"({"event":"level_finish","level_number":7,"level_count":"7","level_loop":1,"result":"lose"})"},
        {"undefined: a leave",
         [] { EventsLogger::ProgressEvent(ProgressionStatus::Undefined, "Level_3", 2, 1); },
         "Progress-Event, ProgressionStatus: Undefined, progression: Level_3, level ID: 2, score: "
         "1",
         R"({"event":"progression","status":"Undefined","progression":"Level_3","score":1})",
         R"({"event":"Undefined","level_number":3,"level_count":"3","level_loop":0,"result":"leave"})"},
        {"a status out of range",
         [] { EventsLogger::ProgressEvent(static_cast<ProgressionStatus>(9), "Level_3", 2, 1); },
         "Progress-Event, ProgressionStatus: 9, progression: Level_3, level ID: 2, score: 1",
         R"({"event":"progression","status":"Undefined","progression":"Level_3","score":1})",
         R"({"event":"Undefined","level_number":3,"level_count":"3","level_loop":0})"},
        // The level number is the first run of digits, the loop its quotient by the catalogue.
        {"digits inside the name",
         [] { EventsLogger::ProgressEvent(ProgressionStatus::Complete, "w2:Level_11", 0, 1); },
         "Progress-Event, ProgressionStatus: Complete, progression: w2/Level_11, level ID: 0, "
         "score: 1",
         R"({"event":"progression","status":"Complete","progression":"w2:Level_11","score":1})",
         R"({"event":"level_finish","level_number":1,"level_count":"2","level_loop":0,"result":"win"})"},
        // No catalogue size (no level manager, settings unset): no loop, and no fault.
        {"catalogue size unset", [] { apps::ProgressEvents::OnLevelCompleted(12, 3); },
         "Progress-Event, ProgressionStatus: Complete, progression: Level_12, level ID: 3, score: "
         "1",
         R"({"event":"progression","status":"Complete","progression":"Level_12","score":1})",
         R"({"event":"level_finish","level_number":4,"level_count":"12","level_loop":0,"result":"win"})",
         0},
        // A free-form progression: the level numbers are left out, the event still goes.
        {"progression without a digit",
         [] { EventsLogger::ProgressEvent(ProgressionStatus::Complete, "bonus", 4, 1); },
         "Progress-Event, ProgressionStatus: Complete, progression: bonus, level ID: 4, score: 1",
         R"({"event":"progression","status":"Complete","progression":"bonus","score":1})",
         R"({"event":"level_finish","level_number":5,"result":"win"})"},

        // Ads: always a Show for the first service; every step for the second.
        {"ad about to show", [] { EventsLogger::AdEvent(AdType::Interstitial, "ad_on_replay"); },
         "Ads-Event, Type: Interstitial, Placement: ad_on_replay",
         R"({"event":"ad","action":"Show","ad_type":"Interstitial","ad_sdk_name":"IronSource","placement":"ad_on_replay"})",
         R"({"event":"video_ads_available","ad_type":"interstitial","placement":"ad_on_replay","connection":"true"})"},
        {"ad clicked",
         [] { EventsLogger::AdEvent(AdType::RewardedVideo, "ad_on_level_failed", "clicked"); },
         "Ads-Event, Type: RewardedVideo, Placement: ad_on_level_failed, Result: clicked",
         R"({"event":"ad","action":"Show","ad_type":"RewardedVideo","ad_sdk_name":"IronSource","placement":"ad_on_level_failed"})",
         R"({"event":"video_ads_available","ad_type":"rewardedvideo","placement":"ad_on_level_failed","result":"clicked","connection":"true"})"},
        {"ad offline", [] { EventsLogger::AdEvent(AdType::Banner, "main", "start"); },
         "Ads-Event, Type: Banner, Placement: main, Result: start",
         R"({"event":"ad","action":"Show","ad_type":"Banner","ad_sdk_name":"IronSource","placement":"main"})",
         R"({"event":"video_ads_available","ad_type":"banner","placement":"main","result":"start","connection":"false"})",
         5, false},
        {"ad type 3, no member",
         [] { EventsLogger::AdEvent(static_cast<AdType>(3), "p", "watched"); },
         "Ads-Event, Type: 3, Placement: p, Result: watched",
         R"({"event":"ad","action":"Show","ad_type":"Undefined","ad_sdk_name":"IronSource","placement":"p"})",
         R"({"event":"video_ads_available","ad_type":"3","placement":"p","result":"watched","connection":"true"})"},
        {"offer wall", [] { EventsLogger::AdEvent(AdType::OfferWall, "store"); },
         "Ads-Event, Type: OfferWall, Placement: store",
         R"({"event":"ad","action":"Show","ad_type":"OfferWall","ad_sdk_name":"IronSource","placement":"store"})",
         R"({"event":"video_ads_available","ad_type":"offerwall","placement":"store","connection":"true"})"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Clears the logger's registry; without this the sinks of the previous row, already
        // destroyed, would still be registered when the next event is sent.
        platform::StaticState::ResetAll();
        // Each row must start from empty files, since a line left by an earlier row would break
        // the exact comparisons below. On the first pass there is nothing to remove, which
        // remove_all accepts.
        std::filesystem::remove_all(dir.path() / "ga.jsonl");
        std::filesystem::remove_all(dir.path() / "am.jsonl");
        Start(c.totalLevels, c.online);
        c.send();
        Written();
        // The debug sink hears it first, so its line comes before any other.
        ASSERT_FALSE(log.lines().empty());
        // Only the front line is compared because other sinks may log as well: the "bonus" row
        // also draws a message about its missing level number.
        EXPECT_EQ(log.lines().front().text, c.debugLine);
        std::vector<std::string> first = EventLines(dir.path() / "ga.jsonl");
        // The service's own start-up line comes first.
        ASSERT_FALSE(first.empty());
        EXPECT_EQ(first.front(), R"({"event":"initialize"})");
        // With the start-up line dropped, the rest must be exactly one line or none, so an event
        // reported twice fails too.
        first.erase(first.begin());
        EXPECT_EQ(first, c.firstService.empty() ? std::vector<std::string>{}
                                                : std::vector<std::string>{c.firstService});
        // The second service has no start-up line to skip, so for design, session, purchase and
        // error events the whole file must be empty or absent.
        EXPECT_EQ(EventLines(dir.path() / "am.jsonl"),
                  c.secondService.empty() ? std::vector<std::string>{}
                                          : std::vector<std::string>{c.secondService});
        // Sinks are released before the services they were built on, and all of them before the
        // next pass deletes the files and builds a new set.
        gaSink.reset();
        amSink.reset();
        debugSink.reset();
        gameAnalytics.reset();
        appMetrica.reset();
    }
}

// A progression name without digits costs only the level numbers: it is logged, and the event
// still travels on to the sinks served later.
TEST_F(AnalyticsSinksTest, AProgressionWithoutADigitIsLoggedAndReachesTheSinksAfter) {
    Start(5, true);
    EventsLogger::ProgressEvent(ProgressionStatus::Start, "tutorial", 0, 1);
    // Exactly one message: the other sinks take the same name without complaint.
    EXPECT_EQ(LinesWith(log, "progression \"tutorial\" has no level number"), 1);
    // The first service, registered first, is served last: it was reached.
    Written();
    // The last line is the one to look at, as the file opens with the service's start-up line.
    EXPECT_EQ(EventLines(dir.path() / "ga.jsonl").back(),
              R"({"event":"progression","status":"Start","progression":"tutorial","score":1})");
}

// Shows which events force a write: an ad event stays in memory, while the end of a level pushes
// out everything pending.
TEST_F(AnalyticsSinksTest, OnlyLevelEventsAreSentAtOnce) {
    Start(5, true);
    EventsLogger::AdEvent(AdType::Interstitial, "ad_on_replay", "success");
    // WaitIdle only lets running work finish. FlushAndWait would write the pending line itself and
    // hide the very thing checked here.
    appMetrica->log().WaitIdle();
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "am.jsonl"));
    apps::ProgressEvents::OnLevelFieled(1, 0);
    appMetrica->log().WaitIdle();
    // Two lines: the ad event held back earlier and the level_finish that released it.
    EXPECT_EQ(EventLines(dir.path() / "am.jsonl").size(), 2u);
    // The first service writes out at a level's end too.
    gameAnalytics->log().WaitIdle();
    // Three lines: the start-up line, the ad and the progression.
    EXPECT_EQ(EventLines(dir.path() / "ga.jsonl").size(), 3u);
}

TEST_F(AnalyticsSinksTest, TheDebugSinkSaysItIsReady) {
    // Built directly and never registered, so the lines below come from the constructor and from
    // the direct call alone.
    apps::EventsDebug sink;
    EXPECT_TRUE(log.Contains("Events is initialized", false));
    // The form outside the sink contract: no level id.
    sink.ProgressEvent(ProgressionStatus::Fail, "Level:2", 1);
    // The 1 passed last is the score here, and the text has no "level ID" part, unlike the
    // four-argument form the logger uses.
    EXPECT_TRUE(log.Contains(
        "Progress-Event, ProgressionStatus: Fail, progression: Level/2, score: 1", false));
}

// Whether FacebookApp finds its service uninitialised or ready, the same four lines must come out
// in the same order, with a single "init" line in both cases.
TEST_F(AnalyticsSinksTest, TheAppIsActivatedOnceItsServiceIsReady) {
    struct Case {
        const char* what;
        bool initialisedBefore;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"initialised by the app",
         false,
         {R"({"event":"init"})", R"({"event":"activate_app"})",
          R"({"event":"app_event","name":"fb_mobile_activate_app"})",
          R"({"event":"advertiser_id_collection","enabled":true})"}},
        {"already initialised: activated at once",
         true,
         {R"({"event":"init"})", R"({"event":"activate_app"})",
          R"({"event":"app_event","name":"fb_mobile_activate_app"})",
          R"({"event":"advertiser_id_collection","enabled":true})"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A file per case, so the second case does not read the lines of the first.
        const std::filesystem::path file = dir.path() / (std::string(c.what) + ".jsonl");
        apps::AppEventsService service(file, "s1");
        // Must come before FacebookApp is constructed, as the case is about the app meeting a
        // service that is already initialised.
        if (c.initialisedBefore) service.Init({});
        apps::FacebookApp app(service);
        service.log().FlushAndWait();
        EXPECT_EQ(EventLines(file), c.lines);
    }
}

}  // namespace
