// The log file: each line with its time, each run marked where it starts; the
// stderr echo and captured lines stay as they were.

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "platform/core/Log.h"
#include "support/TestSupport.h"

using platform::Log;

namespace {

const std::string kStamp = R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}Z)";

class LogTest : public ::testing::Test {
protected:
    ~LogTest() override {
        Log::SetFile("");
        Log::SetRunInfo("");
    }
    std::vector<std::string> FileLines() const {
        std::ifstream in(file);
        std::vector<std::string> lines;
        for (std::string line; std::getline(in, line);)
            lines.push_back(line);
        return lines;
    }
    testing_support::TempDir dir;
    const std::filesystem::path file = dir.path() / "logs" / "gloop.log";
};

TEST_F(LogTest, FileLinesCarryTheTimeAndEachOpeningMarksARun) {
    const std::string pid = std::to_string(::getpid());
    Log::SetRunInfo("args: --frames 3");
    Log::SetFile(file);
    Log::Info("first");
    Log::Error("broken");
    Log::SetFile("");
    Log::SetRunInfo("");
    Log::SetFile(file);  // appends: the first run's lines stay
    Log::Info("second");
    Log::SetFile("");
    Log::Info("after the file closed");

    const std::vector<std::string> patterns = {
        "---- gloop started " + kStamp + ", pid " + pid + ", args: --frames 3 ----",
        kStamp + " first",
        kStamp + " error: broken",
        "---- gloop started " + kStamp + ", pid " + pid + " ----",
        kStamp + " second",
    };
    const std::vector<std::string> lines = FileLines();
    ASSERT_EQ(lines.size(), patterns.size());
    for (size_t i = 0; i < lines.size(); ++i)
        EXPECT_TRUE(std::regex_match(lines[i], std::regex(patterns[i]))) << lines[i];
}

TEST_F(LogTest, TheFileTimeIsNowInUtc) {
    // A zone far from UTC shows a local time written as UTC.
    const char* savedTz = std::getenv("TZ");
    const std::string saved = savedTz ? savedTz : "";
    ::setenv("TZ", "XST-9", 1);
    ::tzset();
    // The clock the log reads: time() is the kernel's coarse clock, which
    // can still show the last second for a few milliseconds.
    const auto now = [] {
        return std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    };
    const std::time_t before = now();
    Log::SetFile(file);
    Log::Info("now");
    Log::SetFile("");
    const std::time_t after = now();
    if (savedTz) {
        ::setenv("TZ", saved.c_str(), 1);
    } else {
        ::unsetenv("TZ");
    }
    ::tzset();

    const std::vector<std::string> lines = FileLines();
    ASSERT_EQ(lines.size(), 2u);
    std::tm tm{};
    ASSERT_NE(::strptime(lines[1].c_str(), "%Y-%m-%dT%H:%M:%S", &tm), nullptr) << lines[1];
    const std::time_t written = ::timegm(&tm);
    EXPECT_GE(written, before) << lines[1];
    EXPECT_LE(written, after) << lines[1];
}

TEST_F(LogTest, TimestampIsIso8601UtcWithMilliseconds) {
    using std::chrono::milliseconds;
    using std::chrono::system_clock;
    struct Case {
        system_clock::time_point when;
        const char* text;
    };
    const Case cases[] = {
        {system_clock::time_point{}, "1970-01-01T00:00:00.000Z"},
        {system_clock::time_point{milliseconds(1798074123456)}, "2026-12-24T01:02:03.456Z"},
        {system_clock::time_point{milliseconds(1709251199999)}, "2024-02-29T23:59:59.999Z"},
        // Milliseconds are cut, never rounded up into the next second.
        {system_clock::time_point{std::chrono::microseconds(1709251199999900)},
         "2024-02-29T23:59:59.999Z"},
        // Before 1970 the fraction still counts forward within its second.
        {system_clock::time_point{milliseconds(-1)}, "1969-12-31T23:59:59.999Z"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Log::Timestamp(c.when), c.text);
}

TEST_F(LogTest, StderrAndCapturedLinesCarryNoTime) {
    Log::SetFile(file);
    testing::internal::CaptureStderr();
    Log::Info("plain");
    Log::Error("bad");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "plain\nerror: bad\n");
    Log::Capture capture;
    Log::Info("kept");
    Log::Error("wrong");
    ASSERT_EQ(capture.lines().size(), 2u);
    EXPECT_EQ(capture.lines()[0].text, "kept");
    EXPECT_FALSE(capture.lines()[0].error);
    EXPECT_EQ(capture.lines()[1].text, "wrong");
    EXPECT_TRUE(capture.lines()[1].error);
}

}  // namespace
