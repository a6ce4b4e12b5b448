/*
 * Checks how a report sent through the static EventsLogger reaches its registered sinks: the
 * latest registration is served first, the arguments arrive unchanged, and a sink is called once
 * per registration. Recording sinks write their calls into one shared journal, which a test
 * compares with the lines it expects. The registry is static state, so the fixtures reset it
 * before a test, and the one that registers sinks also resets it afterwards. Other tests cover
 * refused nulls, sinks that throw or change the registry while being served, and the progress
 * helpers built on top. The last group pins enumeration values, names, exception messages and
 * exception bases.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include <fmt/format.h>

#include "analytics/AnalyticsTypes.h"
#include "analytics/EventsLogger.h"
#include "analytics/IEvent.h"
#include "analytics/ProgressEvents.h"
#include "analytics/exception/ArgumentEmptryOrNullException.h"
#include "analytics/exception/ArgumentNullException.h"
#include "analytics/exception/ArrayHasObjectNullException.h"
#include "analytics/exception/NonInitializedException.h"
#include "analytics/exception/ReinitializedException.h"
#include "platform/core/StaticState.h"

namespace {

using apps::AdType;
using apps::ErrorSeverity;
using apps::EventsLogger;
using apps::IEvent;
using apps::ProgressionStatus;
using apps::SessionStatue;
using apps::exception::ArgumentNullException;
using apps::exception::ArrayHasObjectNullException;
using Journal = std::vector<std::string>;

// Writes "<name> <operation>(<arguments>)" into a journal shared by all
// sinks, so the order across sinks is visible. `onEvent` runs after the
// entry is written, to let a sink misbehave.
class RecordingSink : public IEvent {
public:
    // The journal is kept by reference, so it must outlive the sink; the name is taken by value
    // and moved in.
    RecordingSink(std::string name, Journal& journal) : name_(std::move(name)), journal_(journal) {}

    // Empty by default, in which case the sink just records.
    std::function<void()> onEvent;

    void CustomEvent(const std::string& eventName, float value) override {
        // fmt writes a float as the shortest text that reads back to the same value: 1.0f becomes
        // 1, 2.5f becomes 2.5 and 0.99f stays 0.99. The expected strings in the tests rely on
        // this.
        Record(fmt::format("CustomEvent({}, {})", eventName, value));
    }
    void SessionEvent(const std::string& sessionName, SessionStatue statue) override {
        Record(fmt::format("SessionEvent({}, {})", sessionName, apps::ToString(statue)));
    }
    void ProgressEvent(ProgressionStatus status, const std::string& progression, int levelID,
                       int score) override {
        Record(fmt::format("ProgressEvent({}, {}, {}, {})", apps::ToString(status), progression,
                           levelID, score));
    }
    void ErrorEvent(ErrorSeverity severity, const std::string& message) override {
        Record(fmt::format("ErrorEvent({}, {})", apps::ToString(severity), message));
    }
    void IAPEvent(const std::string& productIAPID, float price) override {
        Record(fmt::format("IAPEvent({}, {})", productIAPID, price));
    }
    void AdEvent(AdType adType, const std::string& placementName) override {
        Record(fmt::format("AdEvent({}, {})", apps::ToString(adType), placementName));
    }
    // The entry has three arguments here and two in the overload above, so the journal also shows
    // which of the two overloads the logger called.
    void AdEvent(AdType adType, const std::string& placementName,
                 const std::string& result) override {
        Record(fmt::format("AdEvent({}, {}, {})", apps::ToString(adType), placementName, result));
    }

private:
    // All overrides end here. The entry is pushed before the hook runs, so a sink that throws
    // still shows up: when B throws, the journal ends with B's line, not C's.
    void Record(const std::string& what) {
        journal_.push_back(name_ + " " + what);
        if (onEvent) onEvent();
    }

    std::string name_;
    Journal& journal_;
};

class EventsLoggerTest : public ::testing::Test {
protected:
    // The registry outlives a single test, so counts such as "one after the first AddEvent" hold
    // only from a known empty start.
    void SetUp() override { platform::StaticState::ResetAll(); }
    // The registry keeps raw pointers to this fixture's sinks.
    void TearDown() override { platform::StaticState::ResetAll(); }

    // Registration order A, B, C means serving order C, B, A; the expected journals below are
    // built on that.
    void RegisterABC() {
        EventsLogger::AddEvent(&a);
        EventsLogger::AddEvent(&b);
        EventsLogger::AddEvent(&c);
    }

    // Builds the journal expected when the given sinks hear the same report, listed in serving
    // order rather than registration order. HeardBy({"C", "B"}, "CustomEvent(x, 1)") gives "C
    // CustomEvent(x, 1)" followed by "B CustomEvent(x, 1)".
    static Journal HeardBy(std::initializer_list<const char*> sinks, const std::string& what) {
        Journal heard;
        for (const char* sink : sinks)
            heard.push_back(std::string(sink) + " " + what);
        return heard;
    }

    // Declared before the sinks because they hold a reference to it: members are built in this
    // order and destroyed in reverse.
    Journal journal;
    RecordingSink a{"A", journal};
    RecordingSink b{"B", journal};
    RecordingSink c{"C", journal};
};

TEST_F(EventsLoggerTest, StartsEmptyAndCountsRegistrations) {
    // isHasLoggers and totalLoggers are checked side by side so that the two views of the registry
    // cannot drift apart.
    EXPECT_FALSE(EventsLogger::isHasLoggers());
    EXPECT_EQ(EventsLogger::totalLoggers(), 0);

    EventsLogger::AddEvent(&a);
    EXPECT_TRUE(EventsLogger::isHasLoggers());
    EXPECT_EQ(EventsLogger::totalLoggers(), 1);

    EventsLogger::AddEvent(&b);
    EXPECT_EQ(EventsLogger::totalLoggers(), 2);
}

// Runs each kind of report through three sinks and compares the whole journal, which catches a
// wrong order, a missing or extra call and a changed argument in one check.
TEST_F(EventsLoggerTest, EveryReportReachesTheLatestSinkFirstWithItsArgumentsUnchanged) {
    struct Case {
        const char* label;
        std::function<void()> send;
        // The entry without the sink's name; HeardBy puts the name in front.
        std::string heard;
    };
    // An empty event name is no error: it is passed on and gives "CustomEvent(, 0)". The two ad
    // rows reach different overloads, chosen by the number of arguments.
    const Case cases[] = {
        {"custom", [] { EventsLogger::CustomEvent("coins", 2.5f); }, "CustomEvent(coins, 2.5)"},
        {"custom, empty name", [] { EventsLogger::CustomEvent("", 0.0f); }, "CustomEvent(, 0)"},
        {"session", [] { EventsLogger::SessionEvent("boot", SessionStatue::Completed); },
         "SessionEvent(boot, Completed)"},
        {"progress", [] { EventsLogger::ProgressEvent(ProgressionStatus::Fail, "Level_4", 9, 7); },
         "ProgressEvent(Fail, Level_4, 9, 7)"},
        {"error", [] { EventsLogger::ErrorEvent(ErrorSeverity::Critical, "boom"); },
         "ErrorEvent(Critical, boom)"},
        {"purchase", [] { EventsLogger::IAPEvent("coin_pack", 0.99f); },
         "IAPEvent(coin_pack, 0.99)"},
        {"ad shown", [] { EventsLogger::AdEvent(AdType::RewardedVideo, "ad_on_level_failed"); },
         "AdEvent(RewardedVideo, ad_on_level_failed)"},
        {"ad outcome",
         [] { EventsLogger::AdEvent(AdType::Interstitial, "ad_on_replay", "Clicked"); },
         "AdEvent(Interstitial, ad_on_replay, Clicked)"},
    };
    RegisterABC();
    for (const Case& test : cases) {
        SCOPED_TRACE(test.label);
        // The sinks stay registered for the whole loop, so without this the second case would find
        // six lines instead of three.
        journal.clear();
        test.send();
        EXPECT_EQ(journal, HeardBy({"C", "B", "A"}, test.heard));
    }
}

// The fixture's sinks exist here but none is registered, so a report has nobody to go to. Both the
// missing exception and the empty journal matter: game code may report before any service is set
// up.
TEST_F(EventsLoggerTest, ReportsWithoutSinksAreDroppedSilently) {
    EXPECT_NO_THROW(EventsLogger::CustomEvent("nobody", 1.0f));
    EXPECT_NO_THROW(EventsLogger::AdEvent(AdType::Banner, "top", "Failed"));
    EXPECT_TRUE(journal.empty());
}

// The registry does not look for duplicates. Two registrations of A count as two and give two
// identical lines for one report.
TEST_F(EventsLoggerTest, ASinkRegisteredTwiceHearsEachReportTwice) {
    EventsLogger::AddEvent(&a);
    EventsLogger::AddEvent(&a);
    EXPECT_EQ(EventsLogger::totalLoggers(), 2);

    EventsLogger::CustomEvent("x", 1.0f);
    EXPECT_EQ(journal, HeardBy({"A", "A"}, "CustomEvent(x, 1)"));
}

// A null sink and a null list pointer are refused in the same way, with the default message.
TEST_F(EventsLoggerTest, NullSinkIsRefusedWithThePlainNullError) {
    struct Case {
        const char* label;
        std::function<void()> add;
    };
    const Case cases[] = {
        {"single sink", [] { EventsLogger::AddEvent(nullptr); }},
        {"null list", [] { EventsLogger::AddEvents(nullptr); }},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.label);
        try {
            test.add();
            ADD_FAILURE() << "no exception";
        } catch (const ArgumentNullException& e) {
            // The handler would also accept ArrayHasObjectNullException, which derives from
            // ArgumentNullException. Comparing the dynamic types rules that out, since that kind
            // is kept for a null inside a list.
            EXPECT_EQ(typeid(e), typeid(ArgumentNullException));
            EXPECT_STREQ(e.what(), "Value cannot be null.");
        }
        // The refusal comes before anything is pushed. The registry is not reset between the rows,
        // so an entry left by the first would be seen in the second too.
        EXPECT_EQ(EventsLogger::totalLoggers(), 0);
    }
}

// AddEvents takes a pointer to the list and behaves like adding the elements one by one from the
// front, so the last element, C, is served first.
TEST_F(EventsLoggerTest, AddEventsPushesInListOrder) {
    const std::vector<IEvent*> sinks{&a, &b, &c};
    EventsLogger::AddEvents(&sinks);
    EXPECT_EQ(EventsLogger::totalLoggers(), 3);

    EventsLogger::CustomEvent("x", 1.0f);
    EXPECT_EQ(journal, HeardBy({"C", "B", "A"}, "CustomEvent(x, 1)"));
}

// An empty list is valid, unlike a null list pointer: nothing is thrown and the earlier
// registration stays.
TEST_F(EventsLoggerTest, AddEventsWithAnEmptyListChangesNothing) {
    EventsLogger::AddEvent(&a);
    const std::vector<IEvent*> none;
    EXPECT_NO_THROW(EventsLogger::AddEvents(&none));
    EXPECT_EQ(EventsLogger::totalLoggers(), 1);
}

// There is no rollback. From the list A, null, B the logger pushes A, throws at the null and never
// reaches B, so the total is 1 and a later report is heard by A alone.
TEST_F(EventsLoggerTest, AddEventsStopsAtTheFirstNullAndKeepsWhatItPushed) {
    const std::vector<IEvent*> sinks{&a, nullptr, &b};
    try {
        EventsLogger::AddEvents(&sinks);
        ADD_FAILURE() << "no exception";
    } catch (const ArrayHasObjectNullException& e) {
        EXPECT_STREQ(e.what(), "One of objects in array has null value.");
    }
    EXPECT_EQ(EventsLogger::totalLoggers(), 1);

    EventsLogger::CustomEvent("x", 1.0f);
    EXPECT_EQ(journal, HeardBy({"A"}, "CustomEvent(x, 1)"));
}

TEST_F(EventsLoggerTest, ClearEventsRemovesEveryRegistration) {
    RegisterABC();
    EventsLogger::ClearEvents();
    EXPECT_FALSE(EventsLogger::isHasLoggers());
    EXPECT_EQ(EventsLogger::totalLoggers(), 0);

    // Sending a report after the clear shows that the sinks are really gone, not merely that the
    // count says zero.
    EventsLogger::CustomEvent("x", 1.0f);
    EXPECT_TRUE(journal.empty());
}

// The SetUp and TearDown of this fixture depend on this: ResetAll has to reach the logger's
// registry, or sinks of a finished test would stay registered.
TEST_F(EventsLoggerTest, StaticResetEmptiesTheRegistry) {
    RegisterABC();
    platform::StaticState::ResetAll();
    EXPECT_EQ(EventsLogger::totalLoggers(), 0);
}

// Sinks are served one after another with no handler around each. C records, B records and then
// throws, and A is not reached; the sender receives B's own exception.
TEST_F(EventsLoggerTest, AFailingSinkStopsTheReportAndItsErrorReachesTheSender) {
    RegisterABC();
    b.onEvent = [] { throw std::runtime_error("sink down"); };

    try {
        EventsLogger::CustomEvent("x", 1.0f);
        ADD_FAILURE() << "no exception";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "sink down");
    }
    // B is in the list because its entry is written before its hook throws.
    EXPECT_EQ(journal, HeardBy({"C", "B"}, "CustomEvent(x, 1)"));

    // The registry itself is untouched: the next report reaches everyone.
    b.onEvent = nullptr;
    journal.clear();
    EventsLogger::CustomEvent("y", 2.0f);
    EXPECT_EQ(journal, HeardBy({"C", "B", "A"}, "CustomEvent(y, 2)"));
}

// A sink that changes the registry makes the report being delivered end with a logic_error,
// although the change itself stays in force. The rows differ in who makes the change and how,
// which shows when the logger notices it: before the next sink is served, and also after the last
// one.
TEST_F(EventsLoggerTest, ChangingTheRegistryFromInsideASinkFailsTheRunningReport) {
    RecordingSink extra{"X", journal};
    const std::vector<IEvent*> oneMore{&extra};
    const std::vector<IEvent*> none;
    struct Case {
        const char* label;
        // B is second of three to be served, so a stop after it leaves A out. A is the last, so
        // with A as the changer all three have heard the report before it fails.
        RecordingSink* changer;
        std::function<void()> change;
        bool fails;
        // Counts the change even where the report failed: 3 sinks plus 1 gives 4, and a clear
        // gives 0. Adding an empty list is no change, so the total stays 3 and the report
        // completes.
        int totalAfter;
        Journal heard;
    };
    const std::string what = "CustomEvent(x, 1)";
    const Case cases[] = {
        {"adding a sink", &b, [&] { EventsLogger::AddEvent(&extra); }, true, 4,
         HeardBy({"C", "B"}, what)},
        {"adding a list", &b, [&] { EventsLogger::AddEvents(&oneMore); }, true, 4,
         HeardBy({"C", "B"}, what)},
        {"clearing", &b, [] { EventsLogger::ClearEvents(); }, true, 0, HeardBy({"C", "B"}, what)},
        {"clearing from the last sink served", &a, [] { EventsLogger::ClearEvents(); }, true, 0,
         HeardBy({"C", "B", "A"}, what)},
        {"adding an empty list", &b, [&] { EventsLogger::AddEvents(&none); }, false, 3,
         HeardBy({"C", "B", "A"}, what)},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.label);
        // The previous row may have left 4 sinks or none, so each row starts over with exactly A,
        // B and C.
        platform::StaticState::ResetAll();
        journal.clear();
        RegisterABC();
        test.changer->onEvent = [&] {
            test.changer->onEvent = nullptr;
            test.change();
        };

        if (test.fails) {
            EXPECT_THROW(EventsLogger::CustomEvent("x", 1.0f), std::logic_error);
        } else {
            EXPECT_NO_THROW(EventsLogger::CustomEvent("x", 1.0f));
        }
        // Checked after the failure, to show that the exception did not undo what the sink had
        // done.
        EXPECT_EQ(EventsLogger::totalLoggers(), test.totalAfter);
        EXPECT_EQ(journal, test.heard);
        // The hook refers to this row, so it must not stay on the sink beyond the loop body.
        test.changer->onEvent = nullptr;
    }
}

// Sending does not change the registry, so a nested report is allowed and runs to its end before
// the outer one goes on.
TEST_F(EventsLoggerTest, ASinkMaySendAnotherReportWhileServed) {
    RegisterABC();
    c.onEvent = [this] {
        // Removed first, because C also hears the inner report and would otherwise send another
        // one without end.
        c.onEvent = nullptr;
        EventsLogger::CustomEvent("inner", 2.0f);
    };

    EXPECT_NO_THROW(EventsLogger::CustomEvent("outer", 1.0f));
    // C hears the outer report and sends the inner one, which goes through C, B and A; then the
    // outer report continues with B and A. That makes six lines, three for each report.
    const Journal expected{
        "C CustomEvent(outer, 1)", "C CustomEvent(inner, 2)", "B CustomEvent(inner, 2)",
        "A CustomEvent(inner, 2)", "B CustomEvent(outer, 1)", "A CustomEvent(outer, 1)",
    };
    EXPECT_EQ(journal, expected);
}

// Takes over the sinks and the registry resets under a suite name of its own.
class ProgressEventsTest : public EventsLoggerTest {};

// The player level goes into the name and the level id is passed on as the number, while the score
// is 1 in every row: player level 12 with id 3 gives "ProgressEvent(Complete, Level_12, 3, 1)".
TEST_F(ProgressEventsTest, SendsOneProgressReportPerSinkNamedAfterThePlayerLevel) {
    struct Case {
        const char* label;
        // The three helpers share one signature, so a plain function pointer can hold them.
        void (*send)(int playerLevel, int idLevel);
        int playerLevel;
        int idLevel;
        std::string heard;
    };
    // Swapped parameters would show wherever the two numbers differ, as in 7 and 42. The rows also
    // cover zero, a negative level and 2147483647, the largest 32-bit signed value, which are
    // written as they are without clamping.
    const Case cases[] = {
        {"completed", &apps::ProgressEvents::OnLevelCompleted, 12, 3,
         "ProgressEvent(Complete, Level_12, 3, 1)"},
        {"started at zero", &apps::ProgressEvents::OnLevelStarted, 0, 0,
         "ProgressEvent(Start, Level_0, 0, 1)"},
        {"failed", &apps::ProgressEvents::OnLevelFieled, 7, 42,
         "ProgressEvent(Fail, Level_7, 42, 1)"},
        {"negative level keeps its sign", &apps::ProgressEvents::OnLevelStarted, -3, 5,
         "ProgressEvent(Start, Level_-3, 5, 1)"},
        {"large level", &apps::ProgressEvents::OnLevelCompleted, 2147483647, 1,
         "ProgressEvent(Complete, Level_2147483647, 1, 1)"},
    };
    // Two sinks are enough to show that a helper sends exactly one report: a second one would give
    // four lines instead of two.
    EventsLogger::AddEvent(&a);
    EventsLogger::AddEvent(&b);
    for (const Case& test : cases) {
        SCOPED_TRACE(test.label);
        journal.clear();
        test.send(test.playerLevel, test.idLevel);
        EXPECT_EQ(journal, HeardBy({"B", "A"}, test.heard));
    }
}

// Registers no sinks, so resetting before the test is enough.
class EventsLoggerTypesTest : public ::testing::Test {
protected:
    void SetUp() override { platform::StaticState::ResetAll(); }
};

// Pins each member's number and text, so that renumbering or renaming one fails here. The
// underlying types are checked at compile time.
TEST_F(EventsLoggerTypesTest, EnumerationsKeepTheirValuesAndNames) {
    static_assert(std::is_same_v<std::underlying_type_t<ProgressionStatus>, std::int32_t>);
    static_assert(std::is_same_v<std::underlying_type_t<AdType>, std::int32_t>);
    static_assert(std::is_same_v<std::underlying_type_t<ErrorSeverity>, std::int32_t>);
    static_assert(std::is_same_v<std::underlying_type_t<SessionStatue>, std::int32_t>);

    struct Case {
        std::int32_t value;
        std::string name;
        std::int32_t expectedValue;
        const char* expectedName;
    };
    // Generic because the rows mix four enumeration types; the ToString overload is picked by the
    // type of the member passed in.
    const auto row = [](auto member, std::int32_t expectedValue, const char* expectedName) {
        return Case{static_cast<std::int32_t>(member), apps::ToString(member), expectedValue,
                    expectedName};
    };
    const Case cases[] = {
        row(ProgressionStatus::Undefined, 0, "Undefined"),
        row(ProgressionStatus::Start, 1, "Start"),
        row(ProgressionStatus::Complete, 2, "Complete"),
        row(ProgressionStatus::Fail, 3, "Fail"),
        row(AdType::Undefined, 0, "Undefined"),
        row(AdType::RewardedVideo, 2, "RewardedVideo"),
        row(AdType::Interstitial, 4, "Interstitial"),
        row(AdType::OfferWall, 5, "OfferWall"),
        row(AdType::Banner, 6, "Banner"),
        row(ErrorSeverity::Undefined, 0, "Undefined"),
        row(ErrorSeverity::Debug, 1, "Debug"),
        row(ErrorSeverity::Info, 2, "Info"),
        row(ErrorSeverity::Warning, 3, "Warning"),
        row(ErrorSeverity::Error, 4, "Error"),
        row(ErrorSeverity::Critical, 5, "Critical"),
        row(SessionStatue::Started, 0, "Started"),
        row(SessionStatue::Completed, 1, "Completed"),
        // Values with no member are written as numbers.
        row(static_cast<AdType>(3), 3, "3"),
        row(static_cast<SessionStatue>(-1), -1, "-1"),
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.expectedName);
        EXPECT_EQ(test.value, test.expectedValue);
        EXPECT_EQ(test.name, test.expectedName);
    }
}

// The bases are checked at compile time because they decide which handlers catch what: code
// catching ArgumentNullException also receives ArrayHasObjectNullException.
TEST_F(EventsLoggerTypesTest, ExceptionKindsCarryTheirMessageAndBase) {
    using namespace apps::exception;
    static_assert(std::is_base_of_v<std::invalid_argument, ArgumentEmptryOrNullException>);
    static_assert(std::is_base_of_v<std::invalid_argument, ArgumentNullException>);
    static_assert(std::is_base_of_v<ArgumentNullException, ArrayHasObjectNullException>);
    static_assert(std::is_base_of_v<std::runtime_error, ReinitializedException>);
    static_assert(std::is_base_of_v<std::runtime_error, NonInitializedException>);

    struct Case {
        const char* label;
        std::function<void()> raise;
        const char* message;
    };
    // The texts are compared exactly, spelling included. One row passes no text and so checks the
    // default message; the others check that the given text comes back unchanged.
    const Case cases[] = {
        {"empty text",
         [] { throw ArgumentEmptryOrNullException("The argument is Emptry Or Null."); },
         "The argument is Emptry Or Null."},
        {"null in list", [] { throw ArrayHasObjectNullException("null inside"); }, "null inside"},
        {"null, default", [] { throw ArgumentNullException(); }, "Value cannot be null."},
        {"null, with text", [] { throw ArgumentNullException("no sink"); }, "no sink"},
        {"reinitialised", [] { throw ReinitializedException("The Object is already intialized."); },
         "The Object is already intialized."},
        {"not initialised", [] { throw NonInitializedException("not yet"); }, "not yet"},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.label);
        try {
            // Caught as std::exception, so the message has to be reachable through the common base
            // and not just through the concrete type.
            test.raise();
            ADD_FAILURE() << "no exception";
        } catch (const std::exception& e) {
            EXPECT_STREQ(e.what(), test.message);
        }
    }
}

}  // namespace
