#pragma once
// The engine log: plain and error lines, to stderr and to the data
// directory's log file. Tests capture lines with Log::Capture.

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

    // Appends every line to this file from now on ("" closes it).
    static void SetFile(const std::filesystem::path& path);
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
