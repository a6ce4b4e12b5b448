/*
 * Turns JSON-lines analytics files into counts per level and writes them as a text table and, if
 * asked, an HTML page. RunReport drives it: the folders are found, each file is fed line by line
 * to ReadLine, and that adds to the level counts. Lines depend on earlier ones, so a Session for
 * each session id carries the last started level and an open skip payout from line to line. The
 * two writers only read the finished report.
 */
#include "analytics/AnalyticsReport.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <optional>
#include <system_error>

#include <fmt/format.h>

#include "analytics/JsonLinesLog.h"
#include "platform/core/JsonRead.h"

namespace apps {

namespace fs = std::filesystem;

namespace {

const std::string kFolderName = "analytics";
const std::string kFileName = "appmetrica.jsonl";
// The placement of the lose panel's skip: a reward there skips the level.
const std::string kSkipPlacement = "ad_on_level_failed";

// Seconds of the line's moment: the game's clock when the line has it (a
// headless run's wall clock says nothing about play), else the wall clock.
std::optional<double> GameSeconds(const platform::Json& line) {
    const auto it = line.find("game_time");
    if (it != line.end() && it->is_number()) return it->get<double>();
    return std::nullopt;
}

// Seconds since the epoch. One day after it at 01:01:01.5 gives 86400 + 3600 + 60 + 1.5 = 90061.5.
std::optional<double> WallSeconds(const platform::Json& line) {
    const auto it = line.find("time");
    if (it == line.end() || !it->is_string()) return std::nullopt;
    int y = 0, mo = 0, d = 0, h = 0, mi = 0;
    double s = 0;
    // All six parts must be read; text after the seconds is not looked at.
    if (std::sscanf(it->get_ref<const std::string&>().c_str(), "%d-%d-%dT%d:%d:%lf", &y, &mo, &d,
                    &h, &mi, &s) != 6)
        return std::nullopt;
    using namespace std::chrono;
    const year_month_day date{year{y}, month{static_cast<unsigned>(mo)},
                              day{static_cast<unsigned>(d)}};
    // Turns away days the calendar does not have, such as the 31st of a 30-day month.
    if (!date.ok()) return std::nullopt;
    const double days = sys_days(date).time_since_epoch().count();
    return days * 86400.0 + h * 3600.0 + mi * 60.0 + s;
}

// A line may lack either clock, so both are kept and Between picks one that both ends have.
struct Moment {
    std::optional<double> game, wall;
};

// The game clock comes first, unless it ran backwards. From game 50, wall 1000 to game 20, wall
// 1030 the answer is the wall's 30. Nothing is returned when neither clock gives 0 or more.
std::optional<double> Between(const Moment& from, const Moment& to) {
    if (from.game && to.game && *to.game >= *from.game) return *to.game - *from.game;
    if (from.wall && to.wall && *to.wall >= *from.wall) return *to.wall - *from.wall;
    return std::nullopt;
}

// What one session was doing, as its lines are read in order.
struct Session {
    int level = 0;                 // the level started last; 0: none yet
    std::map<int, Moment> starts;  // by level: when it was last started
    bool skipPaid = false;         // a skip's reward came; its win follows
};

// A missing key and a value of another type both give an empty text, which matches none of the
// words compared below.
std::string Text(const platform::Json& line, const char* key) {
    const auto it = line.find(key);
    return it != line.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// False for a line that cannot be what the service wrote.
bool ReadLine(const std::string& text, std::map<std::string, Session>& sessions,
              AnalyticsReport& report) {
    // The last argument turns exceptions off: broken text gives a discarded value, so a
    // half-written line costs that line and not the whole report.
    const platform::Json line = platform::Json::parse(text, nullptr, false);
    if (line.is_discarded() || !line.is_object()) return false;
    const auto event = line.find("event");
    const auto session = line.find("session");
    if (event == line.end() || !event->is_string() || session == line.end() ||
        !session->is_string())
        return false;
    // Creates the session when its id is first seen, with level 0 until a start is read.
    Session& s = sessions[session->get<std::string>()];
    const std::string& name = event->get_ref<const std::string&>();
    const Moment now{GameSeconds(line), WallSeconds(line)};

    if (name == "level_start" || name == "level_finish") {
        const auto number = line.find("level_number");
        // Checked before the level is looked up, because the lookup creates the level's row and a
        // damaged line should not add one.
        if (number == line.end() || !number->is_number_integer()) return false;
        const int level = number->get<int>();
        LevelReport& r = report.levels[level];
        if (name == "level_start") {
            ++r.starts;
            s.level = level;
            // Replaces an earlier start of the level, so a win is timed from the last attempt and
            // not from the first.
            s.starts[level] = now;
            s.skipPaid = false;
            return true;
        }
        const std::string result = Text(line, "result");
        // The win after a paid skip is the skip itself, so it is counted apart and leaves the win
        // times alone. Start, lose, watched at the skip placement, win gives 1 start, 1 loss, 1
        // rewarded paid, 1 skip and 0 wins.
        if (result == "win" && s.skipPaid) {
            ++r.skips;
        } else if (result == "win") {
            ++r.wins;
            const auto start = s.starts.find(level);
            // A win whose start was not read still counts, but adds no time.
            if (start != s.starts.end()) {
                if (const auto seconds = Between(start->second, now))
                    r.winSeconds.push_back(*seconds);
            }
        } else if (result == "lose") {
            ++r.losses;
        }
        // Any finish uses up the payout, so it cannot turn a later win into a skip.
        s.skipPaid = false;
        return true;
    }
    if (name == "video_ads_available") {
        const std::string result = Text(line, "result");
        // Ads carry no level of their own here and go to the one started last in the session, or
        // to row 0 before the first start. The row appears even if neither count below changes.
        LevelReport& r = report.levels[s.level];
        if (result == "start") ++r.adsShown;
        if (result == "watched" && Text(line, "ad_type") == "rewardedvideo") {
            ++r.rewardedPaid;
            // A reward at another placement is counted as paid but leaves the next win a real one.
            if (Text(line, "placement") == kSkipPlacement) s.skipPaid = true;
        }
    }
    // Other events are well formed but say nothing the report shows.
    return true;
}

// A negative number is how MedianWinSeconds says that there is no time to show.
std::string Seconds(double seconds) {
    return seconds < 0 ? std::string("-") : fmt::format("{:.1f} s", seconds);
}

std::string LevelName(int level) {
    return level == 0 ? std::string("(no level)") : fmt::format("Level {:02d}", level);
}

// Reads the input once and appends to a new text, so the '&' of an entity just written is not
// escaped again.
std::string Escaped(const std::string& text) {
    std::string out;
    for (const char c : text) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            case '\'':
                out += "&#39;";
                break;
            default:
                out += c;
        }
    }
    return out;
}

// Names a count through a pointer to member, so the page's header, cells, bars and scale all loop
// over kColumns and a new entry shows up in each. PrintReport lists its columns by hand and needs
// its own change.
struct Column {
    const char* name;
    int LevelReport::*count;
    const char* colour;
};

const std::array<Column, 6> kColumns{{
    {"Starts", &LevelReport::starts, "#7aa7e0"},
    {"Wins", &LevelReport::wins, "#6cc58a"},
    {"Losses", &LevelReport::losses, "#e3735e"},
    {"Skips", &LevelReport::skips, "#e0b14f"},
    {"Ads shown", &LevelReport::adsShown, "#a58bd6"},
    {"Rewarded paid", &LevelReport::rewardedPaid, "#d68bb8"},
}};

std::string Footer(const AnalyticsReport& report) {
    return fmt::format("{} line(s) in {} file(s), {} damaged line(s) skipped", report.lines,
                       report.files.size(), report.damagedLines);
}

// One level's counts as horizontal bars, scaled to the largest count of
// the whole report so that levels compare at a glance.
std::string BarChart(const LevelReport& r, int scale) {
    constexpr int kLabel = 130, kBar = 320, kRow = 22, kHeight = 16;
    // The 50 beyond the longest bar leave room for the number after it. Six rows of 22 plus 4 make
    // a height of 136, with the first row starting at 2.
    std::string svg = fmt::format(
        "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"{}\" height=\"{}\" role=\"img\" "
        "font-family=\"DejaVu Sans, sans-serif\">",
        kLabel + kBar + 50, kRow * static_cast<int>(kColumns.size()) + 4);
    int y = 2;
    for (const Column& c : kColumns) {
        const int value = r.*(c.count);
        // Multiplies first, as integer division would otherwise lose the fraction: 3 at scale 8
        // gives 960 / 8 = 120, and the largest count fills all 320. The scale is 0 when every
        // count is 0.
        const int width = scale > 0 ? value * kBar / scale : 0;
        // A count above 0 gets a bar at least 2 wide: 1 at scale 500 comes to 320 / 500 = 0 and
        // would look like none.
        svg += fmt::format(
            "<text x=\"0\" y=\"{}\" font-size=\"13\">{}</text>"
            "<rect x=\"{}\" y=\"{}\" width=\"{}\" height=\"{}\" rx=\"3\" fill=\"{}\"/>"
            "<text x=\"{}\" y=\"{}\" font-size=\"13\">{}</text>",
            y + 13, c.name, kLabel, y, std::max(width, value > 0 ? 2 : 0), kHeight, c.colour,
            kLabel + width + 6, y + 13, value);
        y += kRow;
    }
    return svg + "</svg>";
}

}  // namespace

double LevelReport::MedianWinSeconds() const {
    if (winSeconds.empty()) return -1;
    // Sorts a copy, which leaves winSeconds in reading order.
    std::vector<double> sorted = winSeconds;
    std::sort(sorted.begin(), sorted.end());
    const size_t n = sorted.size();
    // For 10, 20, 30, 40 this is (20 + 30) / 2 = 25; for three values it is the one at index 1.
    return n % 2 == 1 ? sorted[n / 2] : (sorted[n / 2 - 1] + sorted[n / 2]) / 2;
}

std::vector<fs::path> FindAnalyticsFolders(const fs::path& dataDir) {
    std::vector<fs::path> folders;
    std::error_code ec;
    // symlink_status looks at the link itself, so a linked folder is passed over here just as in
    // the walk below.
    if (fs::is_directory(fs::symlink_status(dataDir / kFolderName, ec)))
        folders.push_back(dataDir / kFolderName);
    fs::recursive_directory_iterator it(dataDir, fs::directory_options::skip_permission_denied, ec);
    // increment(ec) reports a failed step in `ec` instead of throwing; the loop then ends and the
    // folders found so far are kept.
    for (const fs::recursive_directory_iterator end; !ec && it != end; it.increment(ec)) {
        if (it->is_symlink(ec) || !it->is_directory(ec)) continue;
        if (it->path().filename() != kFolderName) continue;
        // Its own analytics folder is the data directory's, found above.
        if (it.depth() > 0) folders.push_back(it->path());
        // Does not descend into an analytics folder, so one nested inside another is not listed.
        it.disable_recursion_pending();
    }
    // The walk comes in no fixed order; sorting makes repeated reports list their files alike.
    std::sort(folders.begin(), folders.end());
    return folders;
}

void ReadAnalyticsFolder(const fs::path& folder, AnalyticsReport& report) {
    // One map for both files of the folder, so a session begun in the rotated file goes on in the
    // current one. Equal ids in different folders stay apart.
    std::map<std::string, Session> sessions;
    const fs::path current = folder / kFileName;
    // The rotated file holds the older lines and must come first, or wins would be read before
    // their starts.
    for (const fs::path& file : {JsonLinesLog::RotatedPath(current), current}) {
        std::error_code ec;
        if (!fs::is_regular_file(file, ec)) continue;
        std::ifstream in(file, std::ios::binary);
        if (!in) continue;
        // Noted once it is open, even if it turns out empty; RunReport takes an empty list to mean
        // that there is no data.
        report.files.push_back(file);
        std::string text;
        while (std::getline(in, text)) {
            if (text.empty()) continue;
            // Counts damaged lines too, but not empty ones.
            ++report.lines;
            if (!ReadLine(text, sessions, report)) ++report.damagedLines;
        }
    }
}

AnalyticsReport ReadAnalytics(const fs::path& dataDir) {
    AnalyticsReport report;
    for (const fs::path& folder : FindAnalyticsFolders(dataDir))
        ReadAnalyticsFolder(folder, report);
    return report;
}

void PrintReport(const AnalyticsReport& report, std::ostream& out) {
    // The widths are repeated in the row format below; change both together or the columns no
    // longer line up.
    out << fmt::format("{:<12}{:>8}{:>6}{:>8}{:>7}{:>11}{:>15}{:>21}\n", "Level", "Starts", "Wins",
                       "Losses", "Skips", "Ads shown", "Rewarded paid", "Median time to win");
    for (const auto& [level, r] : report.levels) {
        out << fmt::format("{:<12}{:>8}{:>6}{:>8}{:>7}{:>11}{:>15}{:>21}\n", LevelName(level),
                           r.starts, r.wins, r.losses, r.skips, r.adsShown, r.rewardedPaid,
                           Seconds(r.MedianWinSeconds()));
    }
    out << Footer(report) << "\n";
}

std::string ReportHtml(const AnalyticsReport& report, const std::string& title) {
    // Found over all levels before any chart is drawn, since each chart needs the same scale.
    int scale = 0;
    for (const auto& [level, r] : report.levels)
        for (const Column& c : kColumns)
            scale = std::max(scale, r.*(c.count));

    // The title is escaped in both places because RunReport puts the data directory's path in it.
    std::string html =
        "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n<title>" +
        Escaped(title) +
        "</title>\n<style>\nbody{font-family:'DejaVu Sans',sans-serif;margin:2em;color:#2b2d42;"
        "background:#f7f5fb}\ntable{border-collapse:collapse;margin-bottom:2em}\n"
        "th,td{padding:4px 10px;border-bottom:1px solid #ddd;text-align:right}\n"
        "th:first-child,td:first-child{text-align:left}\n.level{display:inline-block;"
        "margin:0 2em 1.5em 0;vertical-align:top}\nh2{font-size:1em;margin:0 0 .4em}\n"
        "</style>\n</head>\n<body>\n<h1>" +
        Escaped(title) + "</h1>\n<table>\n<tr><th>Level</th>";
    for (const Column& c : kColumns)
        html += fmt::format("<th>{}</th>", c.name);
    html += "<th>Median time to win</th></tr>\n";
    for (const auto& [level, r] : report.levels) {
        html += "<tr><td>" + Escaped(LevelName(level)) + "</td>";
        for (const Column& c : kColumns)
            html += fmt::format("<td>{}</td>", r.*(c.count));
        html += "<td>" + Escaped(Seconds(r.MedianWinSeconds())) + "</td></tr>\n";
    }
    html += "</table>\n";
    for (const auto& [level, r] : report.levels) {
        const double median = r.MedianWinSeconds();
        const std::string heading =
            LevelName(level) + (median < 0 ? "" : ", median win " + Seconds(median));
        html += "<div class=\"level\"><h2>" + Escaped(heading) + "</h2>" + BarChart(r, scale) +
                "</div>\n";
    }
    html += "<p>" + Escaped(Footer(report)) + "</p>\n</body>\n</html>\n";
    return html;
}

int RunReport(const fs::path& dataDir, const fs::path& htmlFile, std::ostream& out,
              std::ostream& err) {
    const AnalyticsReport report = ReadAnalytics(dataDir);
    if (report.files.empty()) {
        err << "gloop report: no analytics files under " << dataDir.string() << "\n";
        return 1;
    }
    out << "Analytics under " << dataDir.string() << "\n";
    PrintReport(report, out);
    // Without a page to write, the table alone is a success.
    if (htmlFile.empty()) return 0;
    std::ofstream page(htmlFile, std::ios::binary | std::ios::trunc);
    page << ReportHtml(report, "Gloop levels: " + dataDir.string());
    // One test covers everything: a stream that did not open stays failed through the writes, and
    // the flush brings out errors, such as a full disk, that buffering would hide until later.
    page.flush();
    if (!page) {
        err << "gloop report: cannot write " << htmlFile.string() << "\n";
        return 1;
    }
    // Messages go to `err`, so `out` holds the report alone and can be redirected.
    err << "gloop report: wrote " << htmlFile.string() << "\n";
    return 0;
}

}  // namespace apps
