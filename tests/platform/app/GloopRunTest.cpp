// Whole runs of the game binary: what a new user sees without a display, a
// replay pictured at its end, and the log file each run appends to.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <string>

#include "platform/app/GloopProcess.h"

namespace {

using testing_support::GloopProcess;
using testing_support::GloopRun;
using testing_support::RunGloop;
using testing_support::TempDir;

// Mesa's software GL keeps a little memory until exit that the leak checker counts.
const std::string kNoLeakCheck = "ASAN_OPTIONS=detect_leaks=0";

std::string Explain(const GloopRun& run) {
    return "exit " + std::to_string(run.exitCode) + "\nstdout:\n" + run.out + "\nstderr:\n" +
           run.err;
}

TEST(GloopRunTest, WithoutADisplayItSaysSoInItsOwnWords) {
    TempDir data;
    const GloopRun run = RunGloop(
        {"--frames", "3", "--data-dir", data.path().string()},
        {{kNoLeakCheck},
         {"DISPLAY", "XDG_RUNTIME_DIR", "WAYLAND_DISPLAY", "WAYLAND_SOCKET", "SDL_VIDEODRIVER"}});
    ASSERT_EQ(run.exitCode, 0) << Explain(run);
    // libwayland's complaint, printed while SDL looks for a video driver.
    EXPECT_EQ(run.err.find("XDG_RUNTIME_DIR"), std::string::npos) << Explain(run);
    EXPECT_NE(run.err.find("No display to open a window on: drawing offscreen\n"),
              std::string::npos)
        << Explain(run);
}

TEST(GloopRunTest, AReplayWithAScreenshotRunsToTheRecordingsEnd) {
    TempDir dir;
    const std::string data = dir.path().string();
    const std::string recording = (dir.path() / "run.json").string();
    const std::string shot = (dir.path() / "end.png").string();
    const GloopRun record =
        RunGloop({"--headless", "--frames", "40", "--record", recording, "--data-dir", data});
    ASSERT_EQ(record.exitCode, 0) << Explain(record);
    const GloopRun replay =
        RunGloop({"--replay", recording, "--screenshot", shot, "--data-dir", data},
                 {{kNoLeakCheck, "SDL_VIDEODRIVER=offscreen"}, {}});
    ASSERT_EQ(replay.exitCode, 0) << Explain(replay);
    EXPECT_NE(replay.err.find("Stopped after 40 frames"), std::string::npos) << Explain(replay);
    EXPECT_GT(std::filesystem::file_size(shot), 0u);
}

TEST(GloopRunTest, EachRunIsMarkedInTheLogWithItsArguments) {
    TempDir data;
    const std::vector<std::string> args = {"--headless", "--frames", "2", "--data-dir",
                                           data.path().string()};
    for (int run = 0; run < 2; ++run) {
        const GloopRun r = RunGloop(args);
        ASSERT_EQ(r.exitCode, 0) << Explain(r);
    }
    std::ifstream log(data.path() / "gloop.log");
    int starts = 0, stopped = 0;
    for (std::string line; std::getline(log, line);) {
        if (line.starts_with("---- gloop started ")) {
            ++starts;
            EXPECT_TRUE(line.ends_with(", args: --headless --frames 2 --data-dir " +
                                       data.path().string() + " ----"))
                << line;
        } else {
            // The time, then the line as stderr shows it.
            EXPECT_EQ(line.find("Z "), 23u) << line;
            stopped += line.ends_with("Z Stopped after 2 frames");
        }
    }
    EXPECT_EQ(starts, 2);
    EXPECT_EQ(stopped, 2);
}

// `gloop edit` runs in the game's window loop: the same window lines, the
// same picture at the end, the editor's own way out when it cannot start.
TEST(GloopRunTest, TheEditorRunsInTheGamesWindowLoop) {
    struct Case {
        const char* what;
        std::vector<std::string> args;
        int exitCode;
        std::vector<std::string> said;  // lines (or their starts) on stderr
        bool picture;
    };
    TempDir dir;
    const std::string shot = (dir.path() / "edit.png").string();
    const Case cases[] = {
        {"a catalogue level",
         {"edit", "Level05", "--frames", "5", "--screenshot", shot},
         0,
         {"Window 540x960 on offscreen", "Editing templates/levels/Level05.json",
          "Screenshot " + shot + " (540x960)"},
         true},
        {"no such level",
         {"edit", "Level99", "--frames", "5"},
         2,
         {"gloop edit: no level Level99"},
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove(shot);
        std::vector<std::string> args = c.args;
        args.insert(args.end(), {"--data-dir", dir.path().string()});
        const GloopRun run = RunGloop(args, {{kNoLeakCheck, "SDL_VIDEODRIVER=offscreen"}, {}});
        EXPECT_EQ(run.exitCode, c.exitCode) << Explain(run);
        for (const std::string& line : c.said)
            EXPECT_NE(run.err.find(line), std::string::npos) << line << "\n" << Explain(run);
        EXPECT_EQ(std::filesystem::exists(shot), c.picture) << Explain(run);
    }
}

}  // namespace

namespace {

// A WAV file's samples after its 44-byte header, as the game writes it.
std::vector<int16_t> WavSamples(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), {});
    std::vector<int16_t> samples(bytes.size() > 44 ? (bytes.size() - 44) / 2 : 0);
    if (!samples.empty()) std::memcpy(samples.data(), bytes.data() + 44, samples.size() * 2);
    return samples;
}

TEST(GloopRunTest, ARunWithoutSpeakersRecordsWhatItPlayed) {
    struct Case {
        const char* driver;
        bool recorded;
    };
    const Case cases[] = {
        // SDL's dummy device mixes in real time and throws the sound away:
        // the recording still gets the menu's music.
        {"dummy", true},
        // No device at all: the game plays on silently and says so once.
        {"none", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.driver);
        TempDir dir;
        const auto wav = dir.path() / "run.wav";
        const GloopRun run = RunGloop(
            {"--frames", "30", "--record-audio", wav.string(), "--data-dir", dir.path().string()},
            {{kNoLeakCheck, "SDL_VIDEODRIVER=offscreen",
              std::string("SDL_AUDIODRIVER=") + c.driver},
             {}});
        ASSERT_EQ(run.exitCode, 0) << Explain(run);
        EXPECT_EQ(std::filesystem::exists(wav), c.recorded) << Explain(run);
        if (c.recorded) {
            const std::vector<int16_t> samples = WavSamples(wav);
            EXPECT_GT(samples.size(), 0.2 * 44100 * 2) << Explain(run);
            EXPECT_TRUE(
                std::any_of(samples.begin(), samples.end(), [](int16_t s) { return s != 0; }));
        } else {
            const size_t first = run.err.find("No sound");
            ASSERT_NE(first, std::string::npos) << Explain(run);
            EXPECT_EQ(run.err.find("No sound", first + 1), std::string::npos) << Explain(run);
            EXPECT_NE(run.err.find("--record-audio: nothing to record"), std::string::npos);
        }
    }
}

}  // namespace
