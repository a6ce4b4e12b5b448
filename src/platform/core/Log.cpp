/*
 * Routes each log line to the current capture or, failing that, to stderr if echo is on, and also
 * to the log file when one is open. Info and Error both end in Write, which reads the one shared
 * Sinks object that the setters and Capture change. SetRunInfo has to come before SetFile for its
 * text to appear in that file's run-start line.
 */
#include "platform/core/Log.h"

#include <unistd.h>

#include <cstdio>
#include <ctime>
#include <fstream>
#include <iostream>

namespace platform {

namespace {
struct Sinks {
    std::ofstream file;
    std::string runInfo;
    bool echo = true;
    Log::Capture* capture = nullptr;
};
// Built on first use, so logging also works from static initializers in other files.
Sinks& S() {
    static Sinks s;
    return s;
}
}  // namespace

void Log::Info(std::string_view text) {
    Write(false, text);
}
void Log::Error(std::string_view text) {
    Write(true, text);
}

void Log::Write(bool error, std::string_view text) {
    Sinks& s = S();
    if (s.capture) {
        s.capture->lines_.push_back({error, std::string(text)});
    } else if (s.echo) {
        std::cerr << (error ? "error: " : "") << text << '\n';
    }
    if (s.file.is_open()) {
        s.file << Log::Timestamp(std::chrono::system_clock::now()) << ' '
               << (error ? "error: " : "") << text << '\n';
        s.file.flush();
    }
}

void Log::SetFile(const std::filesystem::path& path) {
    Sinks& s = S();
    if (s.file.is_open()) s.file.close();
    if (path.empty()) return;
    std::error_code ec;
    // The result is ignored: a bare file name has an empty parent, and a directory that is really
    // missing makes the open below fail.
    std::filesystem::create_directories(path.parent_path(), ec);
    s.file.open(path, std::ios::app);
    if (!s.file) {
        // The file is not open here, so this line goes only to the capture or stderr.
        Error("Could not open the log file {}", path.string());
        return;
    }
    s.file << "---- gloop started " << Timestamp(std::chrono::system_clock::now()) << ", pid "
           << ::getpid() << (s.runInfo.empty() ? "" : ", ") << s.runInfo << " ----\n";
    s.file.flush();
}

void Log::SetRunInfo(std::string info) {
    S().runInfo = std::move(info);
}

std::string Log::Timestamp(std::chrono::system_clock::time_point when) {
    // UTC: logs from machines in different time zones compare as they are.
    const auto sinceEpoch = when.time_since_epoch();
    // floor rounds toward the past, so millis stays within 0 to 999 even before 1970: -0.25 s
    // gives second -1 and 750 ms.
    const auto seconds = std::chrono::floor<std::chrono::seconds>(sinceEpoch);
    const auto millis = std::chrono::duration_cast<std::chrono::milliseconds>(sinceEpoch - seconds);
    const std::time_t t = static_cast<std::time_t>(seconds.count());
    std::tm tm{};
    ::gmtime_r(&t, &tm);
    return fmt::format("{:04d}-{:02d}-{:02d}T{:02d}:{:02d}:{:02d}.{:03d}Z", tm.tm_year + 1900,
                       tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec, millis.count());
}

void Log::SetEcho(bool toStderr) {
    S().echo = toStderr;
}

// Captures nest: only the innermost collects, and each restores its predecessor, so they must be
// destroyed in reverse order of creation.
Log::Capture::Capture() : previous_(S().capture) {
    S().capture = this;
}
Log::Capture::~Capture() {
    S().capture = previous_;
}

bool Log::Capture::Contains(std::string_view text, bool error) const {
    for (const Line& l : lines_)
        if (l.error == error && l.text.find(text) != std::string::npos) return true;
    return false;
}

int Log::Capture::Count(std::string_view text) const {
    int n = 0;
    for (const Line& l : lines_)
        if (l.text == text) ++n;
    return n;
}

std::vector<std::string> Log::Capture::Errors() const {
    std::vector<std::string> out;
    for (const Line& l : lines_)
        if (l.error) out.push_back(l.text);
    return out;
}

}  // namespace platform
