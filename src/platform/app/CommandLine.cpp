#include "platform/app/CommandLine.h"

#include <CLI/CLI.hpp>
#include <chrono>
#include <csignal>
#include <iostream>
#include <thread>

#include "platform/app/PointerTimeline.h"
#include "platform/app/Runtime.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/scene/Validator.h"

namespace platform {

namespace {
volatile std::sig_atomic_t g_quit = 0;
void OnSignal(int) {
    g_quit = 1;
}
}  // namespace

std::filesystem::path DefaultContentDir() {
#ifdef GLOOP_DEFAULT_CONTENT_DIR
    return GLOOP_DEFAULT_CONTENT_DIR;
#else
    return "content";
#endif
}

CommandLine CommandLine::Parse(int argc, char** argv, int& exitCode, bool& exit) {
    CommandLine cli;
    std::string content, data;
    CLI::App app{"Gloop: a sticky jelly climbing puzzle."};
    app.add_option("--content", content, "Content folder (default: the one built in)");
    app.add_option("--data-dir", data,
                   "Where saves and logs go (default: $GLOOP_DATA_DIR, "
                   "$XDG_DATA_HOME/gloop, ~/.local/share/gloop)");
    app.add_flag("--headless", cli.headless, "Run without a window");
    app.add_option("--frames", cli.frames, "Stop after this many frames")
        ->check(CLI::NonNegativeNumber);
    app.add_option("--seed", cli.seed, "Random seed for the run");
    app.add_option("--scene", cli.scene, "Start in this scene instead of the project's first");
    std::string screenshot;
    app.add_option("--screenshot", screenshot,
                   "Save the last frame as a PNG (with a window; one frame unless --frames)");
    std::string record, replay;
    app.add_option("--record", record, "Save the run's pointer timeline and random seed to this file");
    app.add_option("--replay", replay, "Play a recorded pointer timeline (and its seed) back");
    CLI::App* validate =
        app.add_subcommand("validate", "Check every content file and report problems");
    validate->add_option("--content", content, "Content folder to check");
    CLI::App* verify =
        app.add_subcommand("verify-levels", "Play every level's solution from a fresh save, headless");
    verify->add_option("--content", content, "Content folder to play");
    verify->add_option("--level", cli.verifyLevel, "Play only this level (its template's name, e.g. Level07)");
    std::string pictures;
    verify->add_option("--pictures", pictures,
                       "Save a picture after each waiting step into this folder (with a window; "
                       "SDL_VIDEODRIVER=offscreen draws without a display)");
    exit = false;
    exitCode = 0;
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        exit = true;
        exitCode = app.exit(e);
        return cli;
    }
    if (validate->parsed()) cli.command = Command::Validate;
    if (verify->parsed()) cli.command = Command::VerifyLevels;
    cli.contentDir = content.empty() ? DefaultContentDir() : std::filesystem::path(content);
    cli.dataDir = data;
    cli.recordFile = record;
    cli.replayFile = replay;
    cli.screenshot = screenshot;
    cli.verifyPictures = pictures;
    if (!cli.screenshot.empty() && cli.headless) {
        std::cerr << "--screenshot needs a window (SDL_VIDEODRIVER=offscreen renders without a "
                     "display)\n";
        exit = true;
        exitCode = 2;
        return cli;
    }
    if (!cli.screenshot.empty() && cli.frames == 0) cli.frames = 1;
    return cli;
}

int RunValidate(const std::filesystem::path& contentDir) {
    if (!std::filesystem::is_directory(contentDir)) {
        std::cerr << "gloop validate: no content folder at " << contentDir << "\n";
        return 1;
    }
    World world;
    Content content(Content::Options{contentDir, false});
    ValidationReport report = ValidateContent(content, world);
    for (const ContentProblem& p : report.problems())
        std::cout << p.ToString() << "\n";
    if (report.empty()) {
        std::cerr << "gloop validate: " << contentDir.string() << " is clean\n";
        return 0;
    }
    std::cerr << "gloop validate: " << report.size() << " problem(s)\n";
    return 1;
}

int RunHeadless(const CommandLine& cli, bool realTime) {
    PointerTimeline replay;
    std::string error;
    if (!cli.replayFile.empty() && !PointerTimeline::Load(cli.replayFile, replay, error)) {
        std::cerr << "gloop: " << error << "\n";
        return 1;
    }
    const bool replaying = !cli.replayFile.empty();
    Runtime runtime(Runtime::Options{cli.contentDir, cli.dataDir, replaying ? replay.seed : cli.seed});
    PointerTimeline record;
    if (replaying) replay.Replay(runtime, nullptr);
    if (!cli.recordFile.empty()) record.Record(runtime, runtime.hooks().pollInput);
    const std::string scene = replaying && cli.scene.empty() ? replay.scene : cli.scene;
    record.scene = scene;
    if (!runtime.Start(scene)) return 1;
    Log::Info("Scene {} loaded; seed {}", runtime.scenes().activeName(), runtime.seed());
    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);
    const int frames = cli.frames == 0 && replaying ? static_cast<int>(replay.frames.size()) : cli.frames;
    const auto frame = std::chrono::duration<double>(runtime.options().frameTime);
    auto next = std::chrono::steady_clock::now();
    for (int i = 0; (frames == 0 || i < frames) && !g_quit; ++i) {
        runtime.Frame(replaying ? replay.FrameSeconds(i) : runtime.options().frameTime);
        if (realTime) {
            next += std::chrono::duration_cast<std::chrono::steady_clock::duration>(frame);
            std::this_thread::sleep_until(next);
        }
    }
    Log::Info("Stopped after {} frames", Time::frameCount);
    if (!cli.recordFile.empty() && !record.Save(cli.recordFile, error)) {
        std::cerr << "gloop: " << error << "\n";
        return 1;
    }
    return 0;
}

}  // namespace platform
