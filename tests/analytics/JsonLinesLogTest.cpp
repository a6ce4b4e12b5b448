/*
 * Checks a buffered log that writes one JSON object per line: what a line holds, when lines reach
 * the disk, how a big file is rotated, and how damaged or unwritable files are handled. Append by
 * itself may leave a line in memory, so the tests destroy the log or wait for it before they read
 * the file back. One test also runs the result through ReadAnalytics, to show that writer and
 * reader agree on broken lines.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "analytics/AnalyticsReport.h"
#include "analytics/AnalyticsTestSupport.h"
#include "analytics/JsonLinesLog.h"
#include "support/TestSupport.h"

namespace {

using analytics_test::LinesWith;

namespace fs = std::filesystem;
using apps::JsonLinesLog;

// A missing file gives an empty list, not an error.
std::vector<std::string> Lines(const fs::path& file) {
    std::vector<std::string> out;
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);)
        out.push_back(line);
    return out;
}

// The "n" field of each line.
std::vector<int> Numbers(const fs::path& file) {
    // A line that is no JSON, or has no "n", throws here and so fails the calling test.
    std::vector<int> out;
    for (const std::string& line : Lines(file))
        out.push_back(nlohmann::json::parse(line).at("n"));
    return out;
}

// The file path is built from the temporary folder, so dir has to be declared first. The
// "analytics" folder is not created here; that is left to the log.
class JsonLinesLogTest : public testing_support::EngineTest {
protected:
    testing_support::TempDir dir;
    const fs::path file = dir.path() / "analytics" / "service.jsonl";
};

TEST_F(JsonLinesLogTest, ALineHoldsTheStampsThenTheFieldsInOrder) {
    {
        // The inner scope ends the log's life, and its destructor writes out the waiting line
        // before the file is read.
        JsonLinesLog log(file, "abc");
        log.Append("level_start", {{"level_number", std::int64_t{3}},
                                   {"placement", std::string("a \"quoted\"\n\xff text")},
                                   {"ratio", 0.25},
                                   {"on", true}});
    }
    const std::vector<std::string> lines = Lines(file);
    ASSERT_EQ(lines.size(), 1u);
    // ordered_json keeps the keys in file order; the plain json type would sort them and hide a
    // wrong order.
    const auto line = nlohmann::ordered_json::parse(lines[0]);
    std::vector<std::string> keys;
    for (const auto& [key, value] : line.items())
        keys.push_back(key);
    EXPECT_EQ(keys, (std::vector<std::string>{"time", "session", "game_time", "event",
                                              "level_number", "placement", "ratio", "on"}));
    // UTC, ISO 8601.
    const std::string time = line["time"];
    // 24 characters fit a date of 10, the T, a time of 12 with milliseconds, and the Z.
    ASSERT_EQ(time.size(), 24u) << time;
    EXPECT_EQ(time[10], 'T');
    EXPECT_EQ(time.back(), 'Z');
    EXPECT_EQ(line["session"], "abc");
    EXPECT_EQ(line["level_number"], 3);
    // Text that is no valid UTF-8 is written replaced, not thrown.
    EXPECT_EQ(line["placement"], "a \"quoted\"\n\xef\xbf\xbd text");
    EXPECT_EQ(line["on"], true);
}

TEST_F(JsonLinesLogTest, NothingIsWrittenUntilAFlushOrAFullBuffer) {
    JsonLinesLog::Options options;
    options.flushLines = 3;
    JsonLinesLog log(file, "s", options);
    log.Append("e", {{"n", std::int64_t{1}}});
    log.Append("e", {{"n", std::int64_t{2}}});
    // WaitIdle waits without asking for a flush, so a file still missing afterwards means that
    // both lines are in memory.
    log.WaitIdle();
    EXPECT_FALSE(fs::exists(file));
    // The third fills the buffer: handed over without a flush.
    log.Append("e", {{"n", std::int64_t{3}}});
    log.WaitIdle();
    EXPECT_EQ(Numbers(file), (std::vector<int>{1, 2, 3}));
    log.Append("e", {{"n", std::int64_t{4}}});
    // One line is below the limit of three, so it needs the explicit flush; the wait then lets the
    // write finish.
    log.Flush();
    log.WaitIdle();
    EXPECT_EQ(Numbers(file), (std::vector<int>{1, 2, 3, 4}));
}

TEST_F(JsonLinesLogTest, ABigFileIsRotatedAwayKeepingOneOlder) {
    JsonLinesLog::Options options;
    options.maxBytes = 400;  // about three lines
    JsonLinesLog log(file, "s", options);
    for (int n = 1; n <= 10; ++n) {
        log.Append("e", {{"n", std::int64_t{n}}});
        log.FlushAndWait();
        EXPECT_LE(fs::file_size(file), options.maxBytes) << n;
    }
    const fs::path rotated = dir.path() / "analytics" / "service.1.jsonl";
    EXPECT_EQ(JsonLinesLog::RotatedPath(file), rotated);
    // If three lines fit, the files hold 1 to 3, 4 to 6, 7 to 9 and then 10, of which the last two
    // remain. The checks avoid exact numbers because the line length decides them.
    const std::vector<int> older = Numbers(rotated), newer = Numbers(file);
    ASSERT_FALSE(older.empty());
    ASSERT_FALSE(newer.empty());
    // The newest lines survive in order; the oldest went with the file before.
    EXPECT_EQ(older.back() + 1, newer.front());
    EXPECT_EQ(newer.back(), 10);
    EXPECT_GT(older.front(), 1);
}

TEST_F(JsonLinesLogTest, ALineCutShortDoesNotSwallowTheNextAndIsSkippedByTheReport) {
    fs::create_directories(file.parent_path());
    // The half record has no line end. The log has to start a new line first, or the next record
    // would be glued to the fragment and both would be unreadable.
    std::ofstream(dir.path() / "analytics" / "appmetrica.jsonl") << R"({"event":"level_st)";
    {
        JsonLinesLog log(dir.path() / "analytics" / "appmetrica.jsonl", "s");
        log.Append("level_start", {{"level_number", std::int64_t{1}}});
    }
    const apps::AnalyticsReport report = apps::ReadAnalytics(dir.path());
    // One damaged line and one start: the fragment is counted and skipped, the record after it is
    // read.
    EXPECT_EQ(report.damagedLines, 1);
    ASSERT_TRUE(report.levels.count(1));
    EXPECT_EQ(report.levels.at(1).starts, 1);
}

TEST_F(JsonLinesLogTest, AnUnwritablePlaceIsLoggedOnceAndTheGameGoesOn) {
    struct Case {
        const char* what;
        std::function<fs::path(const fs::path&)> make;  // from a fresh folder to the log's file
    };
    const Case cases[] = {
        {"a file where the folder should be",
         [](const fs::path& d) {
             std::ofstream(d / "analytics") << "x";
             return d / "analytics" / "service.jsonl";
         }},
        {"a folder where the file should be",
         [](const fs::path& d) {
             fs::create_directories(d / "analytics" / "service.jsonl");
             return d / "analytics" / "service.jsonl";
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testing_support::TempDir place;
        log.Clear();
        {
            // Five failed writes give one error line. The scope includes the destructor, so a
            // message from there would be counted too.
            JsonLinesLog writer(c.make(place.path()), "s");
            for (int n = 0; n < 5; ++n) {
                writer.Append("e", {{"n", std::int64_t{n}}});
                writer.FlushAndWait();
            }
        }
        EXPECT_EQ(LinesWith(log, "Analytics: cannot write"), 1);
        EXPECT_EQ(log.Errors().size(), 1u);
    }
}

// The first success ends the silence: blocked, written, blocked again gives two messages.
TEST_F(JsonLinesLogTest, AFailureAfterARecoveryIsLoggedAgain) {
    std::ofstream(dir.path() / "analytics") << "x";
    JsonLinesLog writer(file, "s");
    writer.Append("e", {});
    writer.FlushAndWait();
    fs::remove(dir.path() / "analytics");
    writer.Append("e", {});
    writer.FlushAndWait();
    // One line, not two: the event from the failed write is not written later.
    EXPECT_EQ(Lines(file).size(), 1u);
    fs::remove_all(dir.path() / "analytics");
    std::ofstream(dir.path() / "analytics") << "x";
    writer.Append("e", {});
    writer.FlushAndWait();
    EXPECT_EQ(LinesWith(log, "Analytics: cannot write"), 2);
}

}  // namespace
