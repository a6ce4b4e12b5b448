#pragma once
// The engine log: plain and error lines, to stderr and to the data
// directory's log file. Tests capture lines with Log::Capture.
//
// Lines in the file carry the time (UTC, ISO 8601 with milliseconds), and each
// opening of the file starts with a run-start line, so that the runs appended
// to one file can be told apart. Stderr and captured lines carry neither.

#include <chrono>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include <fmt/format.h>

namespace platform {

class Log {
public:
    struct Line {
        bool error = false;
        std::string text;
    };

    static void Info(std::string_view text);
    static void Error(std::string_view text);
    template <class... A>
    static void Info(fmt::format_string<A...> f, A&&... a) {
        Info(std::string_view(fmt::format(f, std::forward<A>(a)...)));
    }
    template <class... A>
    static void Error(fmt::format_string<A...> f, A&&... a) {
        Error(std::string_view(fmt::format(f, std::forward<A>(a)...)));
    }

    // Appends every line to this file from now on ("" closes it), after a
    // "---- gloop started <time>, pid <pid>[, <run info>] ----" line.
    static void SetFile(const std::filesystem::path& path);
    // What the run-start line tells about the run (its command line); kept for
    // every later SetFile.
    static void SetRunInfo(std::string info);
    // "2026-12-24T01:02:03.456Z": the time as file lines show it.
    static std::string Timestamp(std::chrono::system_clock::time_point when);
    static void SetEcho(bool toStderr);

    // While alive, collects every line written (and keeps them off stderr).
    class Capture {
    public:
        Capture();
        ~Capture();
        Capture(const Capture&) = delete;
        Capture& operator=(const Capture&) = delete;

        const std::vector<Line>& lines() const { return lines_; }
        bool Contains(std::string_view text, bool error) const;
        int Count(std::string_view text) const;
        std::vector<std::string> Errors() const;
        void Clear() { lines_.clear(); }

    private:
        friend class Log;
        std::vector<Line> lines_;
        Capture* previous_;
    };

private:
    static void Write(bool error, std::string_view text);
};

}  // namespace platform
