/*
 * Turns argv into a checked CommandLine, and holds the runners for content validation and
 * windowless play plus the scope object for sound and vibration. Parsing is driven by one table,
 * kOptions: Parse registers its rows with CLI11, which fills the raw strings of a Values, then
 * refuses options the chosen command has no use for, converts the rest and checks the folders.
 * RunHeadless takes the parsed result and drives a Runtime frame by frame, with replay and
 * recording hooked in before the scene starts. The signal handler and that frame loop share
 * g_quit, so an interrupted run still reaches its saving code.
 */
#include "platform/app/CommandLine.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <charconv>
#include <chrono>
#include <csignal>
#include <iostream>
#include <limits>
#include <optional>
#include <thread>
#include <type_traits>
#include <vector>

#include "platform/app/PointerTimeline.h"
#include "platform/app/Runtime.h"
#include "platform/audio/Audio.h"
#include "platform/audio/Vibration.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/scene/Validator.h"

namespace platform {

namespace {
// Written by the signal handler and read by the loop in RunHeadless. A handler may do very little,
// so it only sets this flag; volatile sig_atomic_t is the type the language allows for that.
volatile std::sig_atomic_t g_quit = 0;
void OnSignal(int) {
    g_quit = 1;
}

// Every wrong command line exits with this code, whoever noticed.
constexpr int kUsageError = 2;
// A window smaller than a thumb or larger than any screen is a typing slip.
constexpr int kMinWindowSide = 64;
constexpr int kMaxWindowSide = 8192;

// A whole decimal number from 0 to `max`; false for "-1", "1.5", "", "12abc".
template <class T>
bool ReadCount(const std::string& text, T max, T& value) {
    // from_chars takes no leading space or plus sign and reports overflow through ec. It stops
    // quietly at the first character that is no digit, so "12abc" is caught only by comparing stop
    // with the end. `value` is written on success alone, so a refused text leaves the caller's
    // default in place.
    T v{};
    const char* end = text.data() + text.size();
    const auto [stop, ec] = std::from_chars(text.data(), end, v);
    if (ec != std::errc() || stop != end || v > max) return false;
    // For a signed T, from_chars reads "-1" without complaint, so the sign needs its own test. An
    // unsigned T already refuses the minus.
    if constexpr (std::is_signed_v<T>) {
        if (v < 0) return false;
    }
    value = v;
    return true;
}

// The commands, as bits of what an option applies to.
enum Commands : unsigned { kPlay = 1, kValidate = 2, kVerify = 4, kReport = 8, kFormat = 16, kEdit = 32 };

// What CLI11 writes into, before any checking. Numbers and the window size stay text here so that
// ReadCount decides what is valid and the error message can quote exactly what was typed.
struct Values {
    std::string content, data, frames, seed, scene, screenshot, record, replay, level, pictures,
        recordAudio, html, window, smoothing, editLevel;
    bool headless = false;
    bool stats = false;
    bool check = false;
};

// One option: what it reads, its help, and the commands it applies to. Every
// command knows every option, so one given to a command that has no use for
// it is refused by name (and those it has no use for stay out of its help).
struct OptionDef {
    const char* name;
    const char* typeName;  // nullptr: a flag
    // The field of Values that receives the text. Flags leave it null, and Parse reads it only
    // when typeName is set.
    std::string Values::*text;
    // An OR of Commands bits. Parse tests it twice: to hide the option from a command's help, and
    // to refuse it there.
    unsigned commands;
    const char* help;
    const char* verifyHelp = nullptr;        // when verify-levels uses it differently
    const char* reportHelp = nullptr;        // when report uses it differently
    // The --headless row relies on this default; any other flag has to name its own field, or it
    // would switch headless on.
    bool Values::*flag = &Values::headless;  // what a flag sets
};

// A new option needs a row here, a field in Values and a line in Parse that carries the field over
// to CommandLine. The initializers are positional, so a flag with its own field must fill both
// alternative help texts with nullptr first.
const OptionDef kOptions[] = {
    {"--content", "DIR", &Values::content, kPlay | kValidate | kVerify | kFormat | kEdit,
     "Content folder (default: the one built in)"},
    {"--data-dir", "DIR", &Values::data, kPlay | kVerify | kReport | kEdit,
     "Where saves and the log go (default: $GLOOP_DATA_DIR, $XDG_DATA_HOME/gloop, "
     "~/.local/share/gloop)",
     "Play each level in DIR/<level>/, emptied first and kept afterwards (default: temporary "
     "folders, removed)",
     "Read every analytics folder in DIR and below (default: the game's data folder)"},
    {"--headless", nullptr, nullptr, kPlay, "Run without a window, frames as fast as they go"},
    {"--frames", "N", &Values::frames, kPlay | kEdit, "Stop after N frames (0: until quit)"},
    {"--window", "WxH", &Values::window, kPlay | kVerify | kEdit,
     "The window's size in pixels (default 540x960; 960x540 plays landscape)"},
    {"--seed", "N", &Values::seed, kPlay | kVerify | kEdit,
     "Random seed of the run (0 or none: one is picked and logged)",
     "Random seed of every play (default 1)"},
    {"--scene", "NAME", &Values::scene, kPlay,
     "Start in this scene instead of the project's first"},
    {"--screenshot", "FILE", &Values::screenshot, kPlay | kEdit,
     "Save the last frame as a PNG (with a window; one frame unless --frames or --replay)"},
    {"--record", "FILE", &Values::record, kPlay,
     "Save the run's pointer timeline and random seed to this file"},
    {"--replay", "FILE", &Values::replay, kPlay | kEdit,
     "Play a recorded pointer timeline (and its seed) back, to its end unless --frames"},
    {"--record-audio", "FILE", &Values::recordAudio, kPlay,
     "Write what the sound device mixed to this WAV file (also with SDL_AUDIODRIVER=disk or "
     "dummy)"},
    {"--level", "NAME", &Values::level, kVerify,
     "Play only this level (its template's name, e.g. Level07)"},
    {"--pictures", "DIR", &Values::pictures, kVerify,
     "Save a picture after each waiting step into this folder (with a window; "
     "SDL_VIDEODRIVER=offscreen draws without a display)"},
    {"--html", "FILE", &Values::html, kReport,
     "Also write the report as an HTML page with a bar chart per level"},
    {"--smoothing", "WAY", &Values::smoothing, kPlay,
     "Smooth edges: auto (default), msaa2, msaa4, edges (a pass over the scene), soft "
     "(round things' outlines faded) or off"},
    {"--stats", nullptr, nullptr, kPlay,
     "Show the frame rate and frame times on screen, and log them at the end", nullptr, nullptr,
     &Values::stats},
    {"--check", nullptr, nullptr, kFormat,
     "Write nothing: name each file that would change and exit 1 if any would", nullptr, nullptr,
     &Values::check},
};

// Expects a single bit, not a mask; kPlay falls to the default because playing has no subcommand
// name.
std::string CommandName(unsigned command) {
    switch (command) {
        case kValidate:
            return "`gloop validate`";
        case kVerify:
            return "`gloop verify-levels`";
        case kReport:
            return "`gloop report`";
        case kFormat:
            return "`gloop fmt`";
        case kEdit:
            return "`gloop edit`";
        default:
            return "`gloop`";
    }
}

// "`gloop` and `gloop verify-levels`", "`gloop`, `gloop verify-levels` and `gloop report`"
std::string CommandNames(unsigned commands) {
    // Goes through the bits in a fixed order and picks the separator by position. The mask of
    // --seed, 1 + 4 + 32 = 37, gives three names: the first gets no separator, the second a comma,
    // the last " and ". A lone name is handled by the i == 0 case, so it never gets an " and ".
    std::vector<std::string> names;
    for (unsigned c : {kPlay, kValidate, kVerify, kReport, kFormat, kEdit})
        if (commands & c) names.push_back(CommandName(c));
    std::string out;
    for (size_t i = 0; i < names.size(); ++i)
        out += (i == 0 ? "" : i + 1 == names.size() ? " and " : ", ") + names[i];
    return out;
}

}  // namespace

// The build may set the folder through the macro. Without it the path is relative, so it depends
// on the directory the program is started from.
std::filesystem::path DefaultContentDir() {
#ifdef GLOOP_DEFAULT_CONTENT_DIR
    return GLOOP_DEFAULT_CONTENT_DIR;
#else
    return "content";
#endif
}

CommandLine CommandLine::Parse(int argc, char** argv, int& exitCode, bool& exit) {
    return Parse(argc, argv, exitCode, exit, std::cout, std::cerr);
}

// The caller must look at `exit` before using the result: after a failure the returned CommandLine
// holds only what was filled in up to that point. The order matters, since the command must be
// known before options can be refused, and the values are converted only after that.
CommandLine CommandLine::Parse(int argc, char** argv, int& exitCode, bool& exit, std::ostream& out,
                               std::ostream& err) {
    CommandLine cli;
    Values v;
    exit = false;
    exitCode = 0;
    // Used as `return fail(...)`: it prints, sets both output parameters and hands back a copy of
    // cli, so the first problem found ends the parse.
    const auto fail = [&](const std::string& message) {
        err << "gloop: " << message << "\n";
        exit = true;
        exitCode = kUsageError;
        return cli;
    };

    CLI::App app{"Gloop: a sticky jelly climbing puzzle."};
    CLI::App* validate =
        app.add_subcommand("validate", "Check every content file and report problems");
    CLI::App* verify = app.add_subcommand(
        "verify-levels", "Play every level's solution from a fresh save, headless");
    CLI::App* report = app.add_subcommand(
        "report",
        "Print per level what the analytics files tell: starts, wins, losses, skips, ads");
    CLI::App* format = app.add_subcommand(
        "fmt", "Lay every content file out in the content layout, rewriting those that differ");
    CLI::App* edit = app.add_subcommand(
        "edit", "Open a level in the editor (a catalogue name like Level05; none: a new level)");
    // A positional argument that only edit has. It is not in kOptions, so the applicability check
    // further down does not concern it.
    edit->add_option("LEVEL", v.editLevel, "The level to open")->type_name("LEVEL");
    // The app itself stands for playing, and it also receives options typed before a subcommand's
    // name. That is why the later checks go through this whole list and not just the chosen
    // command.
    const std::pair<CLI::App*, unsigned> commands[] = {
        {&app, kPlay},     {validate, kValidate}, {verify, kVerify},
        {report, kReport}, {format, kFormat},     {edit, kEdit}};
    // The same option on several commands binds the same value: it may stand
    // before or after the subcommand's name.
    for (const auto& [command, bit] : commands) {
        for (const OptionDef& o : kOptions) {
            const char* help = bit == kVerify && o.verifyHelp   ? o.verifyHelp
                               : bit == kReport && o.reportHelp ? o.reportHelp
                                                                : o.help;
            CLI::Option* option =
                o.typeName ? command->add_option(o.name, v.*(o.text), help)->type_name(o.typeName)
                           : command->add_flag(o.name, v.*(o.flag), help);
            // An empty group hides the option from this command's help, while CLI11 still parses
            // it. Leaving it unregistered would give a plain unknown-option error instead of one
            // naming the commands it belongs to.
            if (!(o.commands & bit)) option->group("");
        }
    }

    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        exit = true;
        // CLI11 reports --help as a ParseError too, so this one call prints either the help or the
        // complaint and tells them apart by its code.
        exitCode = app.exit(e, out, err);
        // --help answers 0; every CLI11 complaint is a wrong command line.
        if (exitCode != 0) exitCode = kUsageError;
        return cli;
    }

    const unsigned command = validate->parsed() ? kValidate
                             : verify->parsed() ? kVerify
                             : report->parsed() ? kReport
                             : format->parsed() ? kFormat
                             : edit->parsed()   ? kEdit
                                                : kPlay;
    // `given` is where the option was typed, `command` is what will run. In `gloop --html x
    // validate` the option is counted on the app, but its mask is kReport, so it is refused as
    // belonging only to `gloop report`.
    for (const auto& [given, bit] : commands) {
        for (const OptionDef& o : kOptions) {
            if (given->count(o.name) == 0 || (o.commands & command)) continue;
            return fail(std::string(o.name) + " is not an option of " + CommandName(command) +
                        ", only of " + CommandNames(o.commands));
        }
    }
    cli.command = command == kValidate ? Command::Validate
                  : command == kVerify ? Command::VerifyLevels
                  : command == kReport ? Command::Report
                  : command == kFormat ? Command::Format
                  : command == kEdit   ? Command::Edit
                                       : Command::Play;

    // True when the option was typed on either side of the subcommand's name. CLI11's count throws
    // for a name it does not know, so this relies on every command having registered every option.
    const auto given = [&](const char* name) {
        for (const auto& [sub, bit] : commands)
            if (sub->count(name) > 0) return true;
        return false;
    };
    if (given("--frames") && !ReadCount(v.frames, std::numeric_limits<int>::max(), cli.frames))
        return fail("--frames must be 0 (until quit) or a positive number of frames, not \"" +
                    v.frames + "\"");
    if (given("--seed") && !ReadCount(v.seed, std::numeric_limits<uint64_t>::max(), cli.seed))
        return fail("--seed must be a whole number from 0 to " +
                    std::to_string(std::numeric_limits<uint64_t>::max()) + ", not \"" + v.seed +
                    "\"");

    cli.contentDir = v.content.empty() ? DefaultContentDir() : std::filesystem::path(v.content);
    // With an error_code the filesystem queries do not throw: a path that cannot be examined
    // counts as not being a folder and ends in the message below.
    std::error_code ec;
    if (!std::filesystem::is_directory(cli.contentDir, ec))
        return fail("no content folder at " + cli.contentDir.string() +
                    (v.content.empty() ? " (the built-in one; give one with --content DIR)" : ""));
    if (!std::filesystem::is_regular_file(cli.contentDir / "project.json", ec))
        return fail(cli.contentDir.string() + " is not a content folder: it has no project.json");
    // A data folder that does not exist yet is accepted; only an existing path of another kind is
    // refused. An empty path skips the check.
    cli.dataDir = v.data;
    if (!cli.dataDir.empty() && std::filesystem::exists(cli.dataDir, ec) &&
        !std::filesystem::is_directory(cli.dataDir, ec))
        return fail("--data-dir " + cli.dataDir.string() + " is a file, not a folder");
    cli.headless = v.headless;
    cli.stats = v.stats;
    cli.check = v.check;
    if (given("--window")) {
        // "960x540" splits at the first x or X into 960 and 540. ReadCount insists on digits to
        // the end, so "960x540x2" fails on its second half. It also caps each side at the maximum,
        // which leaves only the minimum to compare here.
        const size_t x = v.window.find_first_of("xX");
        if (x == std::string::npos ||
            !ReadCount(v.window.substr(0, x), kMaxWindowSide, cli.windowWidth) ||
            !ReadCount(v.window.substr(x + 1), kMaxWindowSide, cli.windowHeight) ||
            cli.windowWidth < kMinWindowSide || cli.windowHeight < kMinWindowSide)
            return fail("--window must be WIDTHxHEIGHT in pixels, each from " +
                        std::to_string(kMinWindowSide) + " to " + std::to_string(kMaxWindowSide) +
                        " (e.g. 960x540), not \"" + v.window + "\"");
    }
    if (given("--smoothing")) {
        if (v.smoothing != "auto" && v.smoothing != "msaa2" && v.smoothing != "msaa4" &&
            v.smoothing != "edges" && v.smoothing != "soft" && v.smoothing != "off")
            return fail("--smoothing must be auto, msaa2, msaa4, edges, soft or off, not \"" +
                        v.smoothing + "\"");
        cli.smoothing = v.smoothing;
    }
    cli.scene = v.scene;
    cli.recordFile = v.record;
    cli.replayFile = v.replay;
    cli.recordAudioFile = v.recordAudio;
    cli.screenshot = v.screenshot;
    cli.verifyLevel = v.level;
    cli.verifyPictures = v.pictures;
    cli.reportHtml = v.html;
    cli.editLevel = v.editLevel;
    // Tested after headless and screenshot have both been copied, since either option alone is
    // fine.
    if (!cli.screenshot.empty() && cli.headless)
        return fail(
            "--screenshot needs a window (SDL_VIDEODRIVER=offscreen renders without a display)");
    // A replay runs to its recording's end and is pictured there.
    if (!cli.screenshot.empty() && cli.frames == 0 && cli.replayFile.empty()) cli.frames = 1;
    return cli;
}

// A missing sound device is worth a log line only when a recording was asked for; otherwise the
// run simply goes on without sound.
SoundDevices::SoundDevices(const CommandLine& cli) {
    Audio::Options options;
    options.recordFile = cli.recordAudioFile;
    if (!Audio::Open(options) && !cli.recordAudioFile.empty())
        Log::Info(
            "--record-audio: nothing to record without a sound device "
            "(SDL_AUDIODRIVER=dummy records without speakers)");
    Vibration::Open();
}

// Runs even when Audio::Open failed, so both Close calls have to cope with a device that never
// opened.
SoundDevices::~SoundDevices() {
    Audio::Close();
    Vibration::Close();
}

// Problems go to standard output and the summary to standard error, so piping the output yields
// problem lines alone. A missing folder answers 1, just like a folder with problems.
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

// The recording is loaded first because its seed goes into the Runtime's options and replaces the
// one from the command line.
int RunHeadless(const CommandLine& cli, bool realTime) {
    PointerTimeline replay;
    std::string error;
    if (!cli.replayFile.empty() && !PointerTimeline::Load(cli.replayFile, replay, error)) {
        std::cerr << "gloop: " << error << "\n";
        return 1;
    }
    const bool replaying = !cli.replayFile.empty();
    Runtime runtime(
        Runtime::Options{cli.contentDir, cli.dataDir, replaying ? replay.seed : cli.seed});
    // A headless run is silent unless asked to record what it would play.
    std::optional<SoundDevices> sound;
    if (!cli.recordAudioFile.empty()) sound.emplace(cli);
    PointerTimeline record;
    if (replaying) replay.Replay(runtime, nullptr);
    // Recording is handed the pollInput hook as it stands at this point, after any replay has been
    // set up. Keep the two lines in this order, and both ahead of Start.
    if (!cli.recordFile.empty()) record.Record(runtime, runtime.hooks().pollInput);
    // An explicit --scene wins over the scene named in the recording. The new recording stores the
    // name as requested, which may be empty.
    const std::string scene = replaying && cli.scene.empty() ? replay.scene : cli.scene;
    record.scene = scene;
    if (!runtime.Start(scene)) return 1;
    Log::Info("Scene {} loaded; seed {}", runtime.scenes().activeName(), runtime.seed());
    // From here on an interrupt only sets g_quit: the frame in progress finishes, the loop ends
    // and the recording is still saved.
    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);
    // A recording of 300 frames runs 300, or 50 with --frames 50. An empty one still runs a single
    // frame, because 0 would mean running until interrupted.
    const int frames = cli.frames == 0 && replaying
                           ? std::max(1, static_cast<int>(replay.frames.size()))
                           : cli.frames;
    const auto frame = std::chrono::duration<double>(runtime.options().frameTime);
    auto next = std::chrono::steady_clock::now();
    for (int i = 0; (frames == 0 || i < frames) && !g_quit; ++i) {
        runtime.Frame(replaying ? replay.FrameSeconds(i) : runtime.options().frameTime);
        if (realTime) {
            // The deadline moves by a fixed step instead of being measured from now, so delays do
            // not add up. With 20 ms frames, one that takes 25 ms is followed at once by the next,
            // which has 15 ms left until its deadline at 40. Pacing uses the configured frame time
            // even when a replay supplies its own frame lengths.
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
