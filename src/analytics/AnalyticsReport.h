#pragma once
// `gloop report`: what players did per level, read back from the second
// analytics service's files (analytics/appmetrica[.1].jsonl) in every
// analytics folder under a data directory, so the folders verify-levels
// keeps (one data directory per solution) are read together.

#include <filesystem>
#include <iosfwd>
#include <map>
#include <string>
#include <vector>

namespace apps {

struct LevelReport {
    int starts = 0;
    int wins = 0;  // won by playing; a rewarded skip counts as a skip
    int losses = 0;
    int skips = 0;
    int adsShown = 0;      // any ad that reported being displayed while on this level
    int rewardedPaid = 0;  // rewarded videos watched to their reward
    std::vector<double> winSeconds;

    // The median of winSeconds; negative when there is no win.
    double MedianWinSeconds() const;
};

struct AnalyticsReport {
    // By level number (the catalogue index + 1); 0 holds ads shown before
    // any level started.
    std::map<int, LevelReport> levels;
    std::vector<std::filesystem::path> files;
    int lines = 0;
    int damagedLines = 0;
};

// Every analytics folder under (and including) `dataDir`'s own. Symbolic
// links are not followed.
std::vector<std::filesystem::path> FindAnalyticsFolders(const std::filesystem::path& dataDir);
// Reads one folder into `report` (the rotated file first, then the current).
void ReadAnalyticsFolder(const std::filesystem::path& folder, AnalyticsReport& report);
AnalyticsReport ReadAnalytics(const std::filesystem::path& dataDir);

void PrintReport(const AnalyticsReport& report, std::ostream& out);
// A whole HTML page: the table, then a bar chart per level drawn as inline SVG.
std::string ReportHtml(const AnalyticsReport& report, const std::string& title);

// Prints the report of `dataDir` (and writes `htmlFile` when given). 1 when
// there are no analytics files or the page cannot be written.
int RunReport(const std::filesystem::path& dataDir, const std::filesystem::path& htmlFile,
              std::ostream& out, std::ostream& err);

}  // namespace apps
