/*
 * Collects event records in memory and appends them to a file as one JSON object per line, from a
 * background thread where one can be started. Append fills buffer_, Flush moves it to pending_
 * under the mutex, and Work swaps pending_ out and writes it with the mutex released. Write's
 * result travels back through problem_ and recovered_, and ReportProblem logs it on the calling
 * side. buffer_ has no lock, so Append and Flush must stay on one thread.
 */
#include "analytics/JsonLinesLog.h"

#include <cmath>
#include <fstream>
#include <system_error>

#include <fmt/format.h>

#include "platform/core/JsonRead.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"

namespace apps {

namespace fs = std::filesystem;

namespace {

// Event texts come from anywhere in the game: bad UTF-8 is replaced, never thrown.
void AppendQuoted(std::string& out, const std::string& text) {
    // The dump adds the quotes and escapes line breaks, so a text with several lines still leaves
    // its record on one line.
    out += platform::Json(text).dump(-1, ' ', false, platform::Json::error_handler_t::replace);
}

void AppendValue(std::string& out, const AnalyticsValue& value) {
    if (const auto* i = std::get_if<std::int64_t>(&value)) {
        out += fmt::format("{}", *i);
    } else if (const auto* d = std::get_if<double>(&value)) {
        // JSON has no NaN or infinity.
        out += std::isfinite(*d) ? fmt::format("{}", *d) : "null";
    } else if (const auto* s = std::get_if<std::string>(&value)) {
        AppendQuoted(out, *s);
    } else {
        out += std::get<bool>(value) ? "true" : "false";
    }
}

// True when the file exists and its last byte is not a line end: a line cut
// short (a crash mid-write, an edit) must not swallow the next one.
bool EndsMidLine(const fs::path& file) {
    std::ifstream in(file, std::ios::binary | std::ios::ate);
    // Opening at the end makes tellg the file's size, so a missing or empty file answers false
    // before the seek to the last byte.
    if (!in || in.tellg() <= 0) return false;
    in.seekg(-1, std::ios::end);
    char last = '\n';
    in.get(last);
    return last != '\n';
}

}  // namespace

JsonLinesLog::JsonLinesLog(fs::path file, std::string sessionId, Options options)
    : file_(std::move(file)), sessionId_(std::move(sessionId)), options_(options) {
    try {
        // Started in the body, once every member is initialised, because Work uses them from its
        // first step.
        worker_ = std::thread([this] { Work(); });
    } catch (const std::system_error&) {
        // A build without threads (the browser's): Flush writes on the caller.
    }
}

JsonLinesLog::~JsonLinesLog() {
    // This must come before stop_ is set: records still in buffer_ are unknown to the worker and
    // would be lost.
    FlushAndWait();
    if (!worker_.joinable()) return;
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
    }
    wake_.notify_all();
    worker_.join();
}

// Puts ".1" before the extension: appmetrica.jsonl becomes appmetrica.1.jsonl.
fs::path JsonLinesLog::RotatedPath(const fs::path& file) {
    fs::path rotated = file;
    rotated.replace_extension();
    rotated += ".1";
    rotated += file.extension();
    return rotated;
}

void JsonLinesLog::Append(std::string event, AnalyticsFields fields) {
    // Both clocks are read now, since the record may be written much later.
    buffer_.push_back(Record{std::chrono::system_clock::now(), platform::Time::unscaledTime,
                             std::move(event), std::move(fields)});
    if (buffer_.size() >= options_.flushLines) Flush();
}

void JsonLinesLog::Flush() {
    ReportProblem();
    if (buffer_.empty()) return;
    {
        std::lock_guard lock(mutex_);
        if (pending_.empty()) {
            pending_.swap(buffer_);
        } else {
            // An earlier batch is still waiting for the worker, so the new records go behind it to
            // keep the file in order.
            for (Record& r : buffer_)
                pending_.push_back(std::move(r));
        }
    }
    buffer_.clear();
    if (worker_.joinable()) {
        wake_.notify_one();
        return;
    }
    // With no worker, the batch is written here before Flush returns, and the result is left for
    // the next ReportProblem.
    std::vector<Record> batch;
    batch.swap(pending_);
    const std::string problem = Write(batch);
    if (problem.empty()) {
        recovered_ = true;
    } else {
        problem_ = problem;
    }
}

void JsonLinesLog::FlushAndWait() {
    Flush();
    WaitIdle();
}

void JsonLinesLog::WaitIdle() {
    {
        std::unique_lock lock(mutex_);
        // writing_ is needed as well: pending_ is already empty while the worker is still writing
        // the batch it took. Without a worker both conditions hold at once.
        idle_.wait(lock, [this] { return pending_.empty() && !writing_; });
    }
    ReportProblem();
}

void JsonLinesLog::ReportProblem() {
    std::string problem;
    {
        std::lock_guard lock(mutex_);
        // A successful write ends the outage, so the next failure is logged again; until then
        // repeated failures stay silent after the first message.
        if (recovered_) {
            problemShown_ = false;
            recovered_ = false;
        }
        problem.swap(problem_);
    }
    if (problem.empty() || problemShown_) return;
    problemShown_ = true;
    platform::Log::Error("Analytics: cannot write {}: {}; its events are dropped until it can be",
                         file_.string(), problem);
}

void JsonLinesLog::Work() {
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return stop_ || !pending_.empty(); });
        // stop_ alone does not end the loop: batches still pending are written first.
        if (pending_.empty()) return;  // stopping with nothing left
        std::vector<Record> batch;
        batch.swap(pending_);
        writing_ = true;
        // Released during the file work so that Flush never waits for the disk; Write uses only
        // the batch and members fixed at construction.
        lock.unlock();
        const std::string problem = Write(batch);
        lock.lock();
        writing_ = false;
        if (problem.empty()) {
            recovered_ = true;
        } else {
            problem_ = problem;
        }
        if (pending_.empty()) idle_.notify_all();
    }
}

std::string JsonLinesLog::Format(const Record& record) const {
    std::string line = "{\"time\":";
    AppendQuoted(line, platform::Log::Timestamp(record.when));
    line += ",\"session\":";
    AppendQuoted(line, sessionId_);
    // Milliseconds are plenty for play times.
    line += fmt::format(",\"game_time\":{:.3f}", record.gameTime);
    line += ",\"event\":";
    AppendQuoted(line, record.event);
    for (const auto& [key, value] : record.fields) {
        line += ',';
        AppendQuoted(line, key);
        line += ':';
        AppendValue(line, value);
    }
    line += "}\n";
    return line;
}

// Writes the batch as one block and returns an empty string on success or the reason for failure.
// The caller discards the batch either way.
std::string JsonLinesLog::Write(const std::vector<Record>& batch) {
    std::string text;
    for (const Record& r : batch)
        text += Format(r);

    std::error_code ec;
    fs::create_directories(file_.parent_path(), ec);
    if (ec) return ec.message();
    const std::uintmax_t size = fs::is_regular_file(file_, ec) ? fs::file_size(file_, ec) : 0;
    // With a limit of 1000 bytes, a 900-byte file and a 200-byte batch rotate, while 800 and 200
    // just fit. An empty or missing file is not rotated, so a batch larger than the limit is still
    // written whole. The rename replaces the previous rotated file, so only one is kept.
    if (!ec && size > 0 && size + text.size() > options_.maxBytes) {
        fs::rename(file_, RotatedPath(file_), ec);
        if (ec) return "cannot rotate it: " + ec.message();
    }
    if (EndsMidLine(file_)) text.insert(text.begin(), '\n');
    std::ofstream out(file_, std::ios::binary | std::ios::app);
    if (!out) return "cannot open it for appending";
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
    out.flush();
    // Checked after the flush, because a full disk may show up only when the stream's buffer is
    // written out.
    if (!out) return "the write failed";
    return {};
}

}  // namespace apps
