// Whole runs of the game binary: what a new user sees without a display, a
// replay pictured at its end, and the log file each run appends to.

#include <gtest/gtest.h>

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

}  // namespace
