#pragma once
// Starts the analytics services and registers their sinks, in one place: the
// services write under <data dir>/analytics/, one file each, and the sinks
// are registered in the fixed order (the first analytics service's, then the
// second's, then the debug log's), so each event reaches the log first.

#include <filesystem>
#include <string>

namespace apps {

class AnalyticsSinks {
public:
    AnalyticsSinks() = delete;

    // Starts the services after each runtime's first scene has loaded, in
    // the data directory of that runtime, and shuts them down when the
    // runtime ends. Safe to call again.
    static void Install();
    // Undoes Install (a running start is left as it is).
    static void Uninstall();

    // Opens the services' files in `dataDir`/analytics with a new session id
    // and registers the sinks. Already started: the running services are
    // shut down first, so nothing is registered twice.
    static void Start(const std::filesystem::path& dataDir);
    // Writes what the services hold, waits for it, and takes the sinks out
    // of the events logger (which then holds no sink). Nothing when not
    // started.
    static void Shutdown();
    static bool isStarted();
    // The running session's id; empty when not started.
    static std::string sessionId();

    static std::filesystem::path Folder(const std::filesystem::path& dataDir);
    // 16 hexadecimal digits from the system's random source: the game's own
    // seeded random numbers must not be drawn for it.
    static std::string NewSessionId();
};

}  // namespace apps
