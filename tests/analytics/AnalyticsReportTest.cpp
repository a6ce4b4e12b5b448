#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "analytics/AnalyticsReport.h"
#include "platform/app/GloopProcess.h"
#include "support/TestSupport.h"

namespace {

namespace fs = std::filesystem;

// Two folders as verify-levels leaves them, one with its older half
// rotated away (ending in a line cut short) and a few damaged lines.
const fs::path kRuns = fs::path(__FILE__).parent_path() / "fixtures" / "runs";

// The words after `name` on the line that starts with it.
std::vector<std::string> Row(const std::string& text, const std::string& name) {
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind(name, 0) != 0) continue;
        std::istringstream words(line.substr(name.size()));
        std::vector<std::string> out;
        for (std::string w; words >> w;)
            out.push_back(w);
        return out;
    }
    return {};
}

TEST(AnalyticsReportTest, CountsEachLevelOfAFixedFolder) {
    const apps::AnalyticsReport report = apps::ReadAnalytics(kRuns);
    struct Case {
        int level;
        int starts, wins, losses, skips, adsShown, rewardedPaid;
        double medianWin;  // negative: no win
    };
    const Case cases[] = {
        // A banner shown before any level started.
        {0, 0, 0, 0, 0, 1, 0, -1},
        // Two sessions interleaved: wins after 10 s and 20 s of play; the
        // interstitial after the win is the level's.
        {1, 3, 2, 1, 0, 1, 0, 15},
        // Lost twice; the first video closed early pays nothing, the second
        // pays and its win is a skip, not a win.
        {2, 2, 0, 2, 1, 2, 1, -1},
        // Lines without the game's clock: the wall clock times the win.
        {3, 1, 1, 0, 0, 0, 0, 42},
    };
    ASSERT_EQ(report.levels.size(), std::size(cases));
    for (const Case& c : cases) {
        SCOPED_TRACE("level " + std::to_string(c.level));
        ASSERT_TRUE(report.levels.count(c.level));
        const apps::LevelReport& r = report.levels.at(c.level);
        EXPECT_EQ(r.starts, c.starts);
        EXPECT_EQ(r.wins, c.wins);
        EXPECT_EQ(r.losses, c.losses);
        EXPECT_EQ(r.skips, c.skips);
        EXPECT_EQ(r.adsShown, c.adsShown);
        EXPECT_EQ(r.rewardedPaid, c.rewardedPaid);
        EXPECT_DOUBLE_EQ(r.MedianWinSeconds(), c.medianWin);
    }
    // The cut line, a line that is no object, a level number that is no number.
    EXPECT_EQ(report.damagedLines, 3);
    EXPECT_EQ(report.lines, 27);
    EXPECT_EQ(report.files.size(), 3u);
}

TEST(AnalyticsReportTest, PrintsARowPerLevelAndTheDamagedLinesInAFooter) {
    std::ostringstream out, err;
    ASSERT_EQ(apps::RunReport(kRuns, {}, out, err), 0) << err.str();
    const std::string text = out.str();
    EXPECT_NE(text.find("Median time to win"), std::string::npos) << text;
    EXPECT_EQ(Row(text, "Level 01"),
              (std::vector<std::string>{"3", "2", "1", "0", "1", "0", "15.0", "s"}));
    EXPECT_EQ(Row(text, "Level 02"), (std::vector<std::string>{"2", "0", "2", "1", "2", "1", "-"}));
    EXPECT_EQ(Row(text, "(no level)"),
              (std::vector<std::string>{"0", "0", "0", "0", "1", "0", "-"}));
    EXPECT_NE(text.find("27 line(s) in 3 file(s), 3 damaged line(s) skipped"), std::string::npos)
        << text;
}

TEST(AnalyticsReportTest, AFolderWithoutAnalyticsIsSaidAndFails) {
    testing_support::TempDir empty;
    std::ostringstream out, err;
    EXPECT_EQ(apps::RunReport(empty.path(), {}, out, err), 1);
    EXPECT_NE(err.str().find("no analytics files under"), std::string::npos);
}

TEST(AnalyticsReportTest, MedianOfOddAndEvenCounts) {
    struct Case {
        std::vector<double> seconds;
        double median;
    };
    const Case cases[] = {
        {{}, -1},
        {{7}, 7},
        {{9, 1, 4}, 4},
        {{8, 2, 4, 6}, 5},
    };
    for (const Case& c : cases) {
        apps::LevelReport r;
        r.winSeconds = c.seconds;
        EXPECT_DOUBLE_EQ(r.MedianWinSeconds(), c.median) << c.seconds.size() << " wins";
    }
}

TEST(AnalyticsReportTest, ThePageEscapesWhatItPrintsAndDrawsAChartPerLevel) {
    const apps::AnalyticsReport report = apps::ReadAnalytics(kRuns);
    const std::string html = apps::ReportHtml(report, "runs <b>&\"'");
    EXPECT_EQ(html.find("<b>"), std::string::npos);
    EXPECT_NE(html.find("runs &lt;b&gt;&amp;&quot;&#39;"), std::string::npos);
    int charts = 0;
    for (size_t at = html.find("<svg"); at != std::string::npos; at = html.find("<svg", at + 1))
        ++charts;
    EXPECT_EQ(charts, static_cast<int>(report.levels.size()));
    EXPECT_NE(html.find("3 damaged line(s) skipped"), std::string::npos);
}

TEST(AnalyticsReportTest, ThePageIsWrittenWhereAskedOrTheFailureSaid) {
    testing_support::TempDir dir;
    std::ostringstream out, err;
    ASSERT_EQ(apps::RunReport(kRuns, dir.path() / "report.html", out, err), 0) << err.str();
    EXPECT_NE(dir.Read("report.html").find("<!DOCTYPE html>"), std::string::npos);
    // A folder where the page should go: said, not thrown.
    fs::create_directory(dir.path() / "taken.html");
    EXPECT_EQ(apps::RunReport(kRuns, dir.path() / "taken.html", out, err), 1);
    EXPECT_NE(err.str().find("cannot write"), std::string::npos) << err.str();
}

TEST(AnalyticsReportTest, FoldersBehindSymbolicLinksAreNotRead) {
    testing_support::TempDir dir;
    fs::create_directory_symlink(kRuns / "Level01", dir.path() / "linked");
    fs::create_directory_symlink(kRuns / "Level01" / "analytics", dir.path() / "analytics");
    EXPECT_TRUE(apps::FindAnalyticsFolders(dir.path()).empty());
}

// The whole game: every level verify-levels plays shows its start and its win.
TEST(AnalyticsReportTest, VerifyLevelsLeavesWhatTheReportShows) {
    testing_support::TempDir dir;
    const fs::path runs = dir.path() / "runs";
    for (const char* level : {"Level01", "Level02"}) {
        const testing_support::GloopRun run = testing_support::RunGloop(
            {"verify-levels", "--level", level, "--data-dir", (runs / level).string()});
        ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
    }
    const testing_support::GloopRun report =
        testing_support::RunGloop({"report", "--data-dir", runs.string()});
    ASSERT_EQ(report.exitCode, 0) << report.err;
    // Started once, won once, lost never.
    for (const char* level : {"Level 01", "Level 02"}) {
        const std::vector<std::string> row = Row(report.out, level);
        ASSERT_GE(row.size(), 3u) << level << "\n" << report.out;
        EXPECT_EQ(std::vector<std::string>(row.begin(), row.begin() + 3),
                  (std::vector<std::string>{"1", "1", "0"}))
            << report.out;
    }
    EXPECT_NE(report.out.find(", 0 damaged line(s) skipped"), std::string::npos) << report.out;
}

}  // namespace
