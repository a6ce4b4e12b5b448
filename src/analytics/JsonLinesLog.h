#pragma once
// One analytics service's local store: its events appended as JSON lines to
// a file of its own, buffered in memory and written by a worker thread, so a
// report costs the frame a few small copies and never a disk write. Past a
// size limit the file is rotated to <name>.1.jsonl (the older one dropped).
//
// A line: {"time":"<UTC ISO 8601>","session":"<id>","game_time":<s>,
// "event":"<name>", then the event's fields in the order given}.

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <variant>
#include <vector>

namespace apps {

using AnalyticsValue = std::variant<std::int64_t, double, std::string, bool>;
// Ordered: a line shows the fields as the service was given them.
using AnalyticsFields = std::vector<std::pair<std::string, AnalyticsValue>>;

class JsonLinesLog {
public:
    struct Options {
        // Rotate before a write would take the file past this size.
        std::uintmax_t maxBytes = 4u << 20;
        // A buffer this long is handed to the worker without waiting for a flush.
        std::size_t flushLines = 512;
    };

    // Nothing is opened or created until the first write.
    JsonLinesLog(std::filesystem::path file, std::string sessionId, Options options);
    JsonLinesLog(std::filesystem::path file, std::string sessionId)
        : JsonLinesLog(std::move(file), std::move(sessionId), Options{}) {}
    // Writes what is buffered and waits for it.
    ~JsonLinesLog();
    JsonLinesLog(const JsonLinesLog&) = delete;
    JsonLinesLog& operator=(const JsonLinesLog&) = delete;

    // Main thread. Stamps the event with the wall clock, the session and the
    // game's unscaled time, and buffers it.
    void Append(std::string event, AnalyticsFields fields);
    // Main thread. Hands the buffer to the worker and returns at once.
    void Flush();
    // Waits until the worker has written everything handed to it; what is
    // still buffered stays buffered.
    void WaitIdle();
    // Flush, then WaitIdle.
    void FlushAndWait();

    const std::filesystem::path& file() const { return file_; }
    const std::string& sessionId() const { return sessionId_; }
    // <name>.1.jsonl beside <name>.jsonl.
    static std::filesystem::path RotatedPath(const std::filesystem::path& file);

private:
    struct Record {
        std::chrono::system_clock::time_point when;
        double gameTime = 0;
        std::string event;
        AnalyticsFields fields;
    };

    void Work();
    // Worker: appends one batch; an empty string when written, else why not.
    std::string Write(const std::vector<Record>& batch);
    std::string Format(const Record& record) const;
    // Main thread: logs a write failure the worker met, once until a write succeeds.
    void ReportProblem();

    const std::filesystem::path file_;
    const std::string sessionId_;
    const Options options_;
    std::vector<Record> buffer_;  // main thread only

    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable idle_;
    std::vector<Record> pending_;  // guarded: handed over, not yet written
    bool writing_ = false;
    bool stop_ = false;
    std::string problem_;        // guarded: the last failure, until reported
    bool problemShown_ = false;  // main thread: the current failure streak was logged
    bool recovered_ = false;     // guarded: a write succeeded since the last failure
    std::thread worker_;
};

}  // namespace apps
