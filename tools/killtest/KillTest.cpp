// gloop_killtest: kills a process in the middle of saving, again and again,
// and checks that every save it acknowledged is still on disk and that the
// game starts cleanly on what is left.
//
//   gloop_killtest --game <gloop> [--kills 300] [--start-every 1] [--seed N]
//
// The saver is a forked child: it writes the level progress and one stored
// setting through the game's own code, and prints "ack <n>" on a pipe once
// both calls have returned true. Forking without exec keeps a kill cheap
// under the sanitizers, where starting a process costs tens of milliseconds.

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <CLI/CLI.hpp>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <optional>
#include <random>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "persistence/Data.h"
#include "persistence/ObjectSaver.h"
#include "platform/core/StaticState.h"
#include "platform/storage/DataDirectory.h"
#include "platform/storage/StoredSettings.h"

namespace {

namespace fs = std::filesystem;

// The game's own names for the two records.
constexpr const char* kProgressKey = "LevelsData.json";
constexpr const char* kProgressFile = "data/data.DataLevelsData.json.json";
constexpr const char* kSettingsKey = "level id";
constexpr const char* kSettingsFile = "settings.json";
// The catalogue has ten levels; the saver keeps idLevel inside it.
constexpr int kLevels = 10;

// ---- the saver ---------------------------------------------------------------

// One write(2) per line: a line reaches the pipe whole or not at all (it is
// far below PIPE_BUF), and nothing waits in a stdio buffer at the kill.
void Say(const std::string& line) {
    const std::string text = line + "\n";
    if (::write(STDOUT_FILENO, text.data(), text.size()) != static_cast<ssize_t>(text.size()))
        std::_Exit(3);
}

int RunSaver(const fs::path& dataDir) {
    platform::DataDirectory::Set(dataDir);
    // Go on from what the last (killed) saver left, read through the game's loaders.
    const data::Data stored = data::ObjectSaver::Load(kProgressKey, data::Data{});
    int counter = std::max(stored.playerLevel, platform::StoredSettings::GetInt(kSettingsKey, 0));
    Say(fmt::format("ready {}", counter));
    for (;;) {
        ++counter;
        data::Data record;
        record.playerLevel = counter;
        record.idLevel = counter % kLevels;
        record.randomLevels = counter % (2 * kLevels) >= kLevels;
        if (!data::ObjectSaver::Save(kProgressKey, record)) {
            std::cerr << "gloop_killtest: saving the progress " << counter << " failed\n";
            return 2;
        }
        if (!platform::StoredSettings::SetInt(kSettingsKey, counter)) {
            std::cerr << "gloop_killtest: saving the setting " << counter << " failed\n";
            return 2;
        }
        Say(fmt::format("ack {}", counter));
    }
}

// ---- processes -----------------------------------------------------------------

// Forks and execs `args` with its output thrown away (the game logs to its
// data folder). The child dies with us.
pid_t StartQuiet(std::vector<std::string> args) {
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    const pid_t pid = ::fork();
    if (pid != 0) return pid;
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    const int null = ::open("/dev/null", O_RDWR);
    ::dup2(null, STDOUT_FILENO);
    ::dup2(null, STDERR_FILENO);
    ::execv(argv[0], argv.data());
    std::_Exit(127);
}

// A child that saves into `dir` until killed, saying so on `pipeFd`. It
// starts from clean statics, as a restarted game would.
pid_t StartSaver(const fs::path& dir, int pipeFd) {
    const pid_t pid = ::fork();
    if (pid != 0) return pid;
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    ::dup2(pipeFd, STDOUT_FILENO);
    platform::StaticState::ResetAll();
    std::_Exit(RunSaver(dir));
}

// Waits for `pid` at most `seconds`, then kills it. The wait status.
int WaitFor(pid_t pid, double seconds) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    int status = 0;
    while (::waitpid(pid, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &status, 0);
            return status;
        }
        ::usleep(500);
    }
    return status;
}

std::string DescribeStatus(int status) {
    if (WIFEXITED(status)) return fmt::format("exit code {}", WEXITSTATUS(status));
    if (WIFSIGNALED(status)) return fmt::format("signal {}", WTERMSIG(status));
    return "an unknown end";
}

void SleepMicroseconds(double us) {
    timespec t{static_cast<time_t>(us / 1e6), static_cast<long>(std::fmod(us, 1e6) * 1e3)};
    while (::clock_nanosleep(CLOCK_MONOTONIC, 0, &t, &t) == EINTR) {
    }
}

// Appends what the pipe holds, waiting at most `seconds` for it; false at
// the end of the stream or when nothing came.
bool ReadSome(int fd, std::string& into, double seconds) {
    pollfd p{fd, POLLIN, 0};
    if (::poll(&p, 1, static_cast<int>(seconds * 1000)) <= 0) return false;
    char buffer[4096];
    ssize_t n;
    while ((n = ::read(fd, buffer, sizeof buffer)) < 0 && errno == EINTR) {
    }
    if (n <= 0) return false;
    into.append(buffer, static_cast<size_t>(n));
    return true;
}

// Everything until the writer is gone.
void ReadToEnd(int fd, std::string& into) {
    while (ReadSome(fd, into, 5)) {
    }
}

// ---- checks --------------------------------------------------------------------

std::string ReadText(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// What a check found; the driver stops at the first one.
struct Problem : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The JSON document in `file`; a Problem when it does not parse.
nlohmann::json ParseSave(const fs::path& file) {
    try {
        return nlohmann::json::parse(ReadText(file));
    } catch (const nlohmann::json::exception& e) {
        throw Problem{fmt::format("{} is not valid JSON: {}", file.string(), e.what())};
    }
}

int IntAt(const nlohmann::json& j, const fs::path& file, const char* what) {
    if (!j.is_number_integer())
        throw Problem{
            fmt::format("{}: {} is not a whole number: {}", file.string(), what, j.dump())};
    return j.get<int>();
}

// What a kill may leave: every acknowledged save, and at most the one that
// was being written when it came.
struct Bounds {
    int acked = 0;    // the last acknowledged counter
    int settled = 0;  // the counter the saver had reached (acked, or read at its start)
};

// How far `stored` is ahead of the settled counter: 0, or 1 for the save in flight.
int CheckCounter(int stored, const Bounds& b, const fs::path& file) {
    if (stored < b.acked)
        throw Problem{
            fmt::format("{} holds {} but {} was acknowledged", file.string(), stored, b.acked)};
    if (stored > b.settled + 1)
        throw Problem{
            fmt::format("{} holds {}, more than one past {}", file.string(), stored, b.settled)};
    return stored - b.settled;
}

struct Scan {
    int lag = 0;        // how far the newest file is ahead of the settled counter
    int tempFiles = 0;  // temporary files the kills left behind
};

Scan CheckFiles(const fs::path& dir, const Bounds& bounds) {
    Scan scan;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(dir)) {
        const std::string name = entry.path().filename().string();
        if (name.find(".damaged") != std::string::npos)
            throw Problem{fmt::format("{} was set aside as damaged", entry.path().string())};
        if (name.find(".tmp.") != std::string::npos) {
            ++scan.tempFiles;
        } else if (entry.is_regular_file() && entry.path().extension() == ".json") {
            ParseSave(entry.path());
        }
    }
    const fs::path progress = dir / kProgressFile;
    const fs::path settings = dir / kSettingsFile;
    for (const fs::path& file : {progress, settings}) {
        if (!fs::exists(file) && bounds.acked > 0)
            throw Problem{fmt::format("{} is gone although {} was acknowledged", file.string(),
                                      bounds.acked)};
    }
    if (fs::exists(progress)) {
        const nlohmann::json doc = ParseSave(progress);
        if (!doc.is_object() || !doc.contains(kProgressKey) || !doc[kProgressKey].is_object())
            throw Problem{
                fmt::format("{} has no record under \"{}\"", progress.string(), kProgressKey)};
        const nlohmann::json& record = doc[kProgressKey];
        const int level =
            IntAt(record.value("playerLevel", nlohmann::json()), progress, "playerLevel");
        const int id = IntAt(record.value("idLevel", nlohmann::json()), progress, "idLevel");
        const nlohmann::json random = record.value("randomLevels", nlohmann::json());
        // The fields of one record are written together or not at all.
        const bool expectedRandom = level % (2 * kLevels) >= kLevels;
        if (id != level % kLevels || random != expectedRandom)
            throw Problem{
                fmt::format("{} mixes two records: {}", progress.string(), record.dump())};
        scan.lag = std::max(scan.lag, CheckCounter(level, bounds, progress));
    }
    if (fs::exists(settings)) {
        const nlohmann::json doc = ParseSave(settings);
        if (!doc.is_object()) throw Problem{fmt::format("{} is not an object", settings.string())};
        const int value = IntAt(doc.value(kSettingsKey, nlohmann::json()), settings, kSettingsKey);
        scan.lag = std::max(scan.lag, CheckCounter(value, bounds, settings));
    }
    return scan;
}

// The real game, started headless on what the kills left.
void CheckGameStarts(const fs::path& game, const fs::path& dir) {
    const fs::path log = dir / "gloop.log";
    const std::string before = ReadText(log);
    const pid_t pid =
        StartQuiet({game.string(), "--headless", "--frames", "30", "--data-dir", dir.string()});
    const int status = WaitFor(pid, 60);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        throw Problem{fmt::format("the game ended with {}", DescribeStatus(status))};
    const std::string after = ReadText(log);
    if (after.compare(0, before.size(), before) != 0)
        throw Problem{fmt::format("the game rewrote {} instead of appending", log.string())};
    std::istringstream lines(after.substr(before.size()));
    for (std::string line; std::getline(lines, line);) {
        if (line.find("damaged") != std::string::npos)
            throw Problem{fmt::format("the game found damage: {}", line)};
    }
}

// ---- the driver ----------------------------------------------------------------

struct Options {
    fs::path game;
    int kills = 300;
    int startEvery = 1;
    uint64_t seed = 0;
    double minDelayUs = 1;
    double maxDelayUs = 4000;
    bool keep = false;
};

fs::path MakeTempDir() {
    std::string pattern = (fs::temp_directory_path() / "gloop-killtest-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) throw Problem{"cannot create a temporary folder"};
    return pattern;
}

// Reads the saver's whole lines: "ready <counter it starts from>", then
// "ack <counter>" for each save that returned true.
void ReadSaverLines(const std::string& said, Bounds& bounds, int& acks) {
    std::istringstream lines(said.substr(0, said.rfind('\n') + 1));
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("ready ", 0) == 0) {
            const int start = std::stoi(line.substr(6));
            if (start < bounds.acked)
                throw Problem{
                    fmt::format("the saver read {} but {} was acknowledged", start, bounds.acked)};
            bounds.settled = start;
        } else if (line.rfind("ack ", 0) == 0) {
            const int n = std::stoi(line.substr(4));
            if (n != bounds.settled + 1)
                throw Problem{fmt::format("ack {} came after {}", n, bounds.settled)};
            bounds.acked = bounds.settled = n;
            ++acks;
        } else {
            throw Problem{fmt::format("the saver said \"{}\"", line)};
        }
    }
}

// How long the first save of a fresh saver takes on this machine, from its
// "ready" to its first "ack", in microseconds; the saver is then killed and
// what it acknowledged goes into `bounds` like any other saver's.
double TimeFirstSave(const fs::path& dir, Bounds& bounds) {
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) throw Problem{"cannot create a pipe"};
    const pid_t saver = StartSaver(dir, fds[1]);
    ::close(fds[1]);
    std::string said;
    std::chrono::steady_clock::time_point ready{};
    bool gotReady = false;
    while (said.find("ack ") == std::string::npos) {
        if (!ReadSome(fds[0], said, 30)) break;
        if (!gotReady && said.find('\n') != std::string::npos) {
            ready = std::chrono::steady_clock::now();
            gotReady = true;
        }
    }
    const auto acked = std::chrono::steady_clock::now();
    ::kill(saver, SIGKILL);
    WaitFor(saver, 30);
    ReadToEnd(fds[0], said);
    ::close(fds[0]);
    int acks = 0;
    ReadSaverLines(said, bounds, acks);
    if (!gotReady || acks == 0) throw Problem{"the first saver never acknowledged a save"};
    return std::chrono::duration<double, std::micro>(acked - ready).count();
}

int RunDriver(const Options& o) {
    const uint64_t seed = o.seed != 0 ? o.seed : std::random_device{}();
    std::cout << "kill test: seed " << seed << " (repeat with --seed " << seed << ")" << std::endl;
    std::mt19937_64 random(seed);

    const fs::path dir = MakeTempDir();
    Bounds bounds;
    int acks = 0, maxLag = 0, inFlight = 0, starts = 0, tempFiles = 0;
    int kill = 0;
    double delay = 0;
    const auto began = std::chrono::steady_clock::now();
    try {
        // The kills must land before, during and after saves: on a slow
        // machine (a sanitizer build, a busy disk) one save can outlast the
        // longest delay asked for, and every kill would come too early.
        const double firstSaveUs = TimeFirstSave(dir, bounds);
        const double maxDelayUs = std::max(o.maxDelayUs, 4 * firstSaveUs);
        std::cout << fmt::format(
                         "kill test: a save takes {:.0f} us here; kills after {:.0f} to "
                         "{:.0f} us",
                         firstSaveUs, o.minDelayUs, maxDelayUs)
                  << std::endl;
        // Log-uniform, so that microseconds are drawn as often as milliseconds.
        std::uniform_real_distribution<double> logDelay(std::log(o.minDelayUs),
                                                        std::log(maxDelayUs));
        for (kill = 1; kill <= o.kills; ++kill) {
            int fds[2];
            if (::pipe2(fds, O_CLOEXEC) != 0) throw Problem{"cannot create a pipe"};
            const pid_t saver = StartSaver(dir, fds[1]);
            ::close(fds[1]);
            // The clock starts once the saver has read what the last one left.
            std::string said;
            while (said.find('\n') == std::string::npos) {
                if (!ReadSome(fds[0], said, 30)) {
                    ::kill(saver, SIGKILL);
                    ::close(fds[0]);
                    throw Problem{fmt::format("the saver never got ready ({})",
                                              DescribeStatus(WaitFor(saver, 5)))};
                }
            }
            delay = std::exp(logDelay(random));
            SleepMicroseconds(delay);
            ::kill(saver, SIGKILL);
            const int status = WaitFor(saver, 30);
            ReadToEnd(fds[0], said);
            ::close(fds[0]);
            if (!WIFSIGNALED(status) || WTERMSIG(status) != SIGKILL)
                throw Problem{
                    fmt::format("the saver ended before the kill with {}", DescribeStatus(status))};

            ReadSaverLines(said, bounds, acks);
            const Scan scan = CheckFiles(dir, bounds);
            maxLag = std::max(maxLag, scan.lag);
            inFlight += scan.lag;
            tempFiles = scan.tempFiles;
            if (kill % o.startEvery == 0 || kill == o.kills) {
                CheckGameStarts(o.game, dir);
                ++starts;
            }
        }
        if (acks == 0) throw Problem{"no save was ever acknowledged: the kills came too early"};
    } catch (const std::exception& e) {
        std::cout << fmt::format("kill test FAILED at kill {} (after {:.0f} us): {}\n", kill, delay,
                                 e.what())
                  << fmt::format("the data folder is kept: {}\n", dir.string())
                  << fmt::format("repeat with --seed {}", seed) << std::endl;
        return 1;
    }
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
    std::cout << fmt::format(
                     "kill test: {} kills, {} acked saves, max lag {}, {} saves found in flight, "
                     "{} game starts, {} temporary files left behind, {:.1f} s",
                     o.kills, acks, maxLag, inFlight, starts, tempFiles, seconds)
              << std::endl;
    std::error_code ec;
    if (!o.keep) fs::remove_all(dir, ec);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    Options o;
    std::string game;
    CLI::App app{"Kills a saving process again and again and checks what it leaves"};
    app.add_option("--game", game, "The gloop binary, started on the data left after kills");
    app.add_option("--kills", o.kills, "How many times the saver is killed")
        ->check(CLI::PositiveNumber);
    app.add_option("--start-every", o.startEvery,
                   "Start the game after every Nth kill and the last")
        ->check(CLI::PositiveNumber);
    app.add_option("--seed", o.seed, "Seed of the kill times (default: a random one, printed)");
    app.add_option("--max-delay-us", o.maxDelayUs, "Longest time a saver lives, in microseconds")
        ->check(CLI::Range(1.0, 1e6));
    app.add_flag("--keep", o.keep, "Keep the data folder afterwards");
    CLI11_PARSE(app, argc, argv);
    if (game.empty()) {
        std::cerr << "gloop_killtest: --game is needed\n";
        return 2;
    }
    o.game = game;
    return RunDriver(o);
}
