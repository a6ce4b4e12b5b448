#pragma once
// The command line: `gloop [options]` plays, `gloop validate` checks content,
// `gloop verify-levels` plays every level's solution, `gloop report` tells
// what the analytics files say per level, `gloop fmt` lays content files out
// in the one content layout, `gloop edit [LEVEL]` opens the level editor.
// Each command takes the
// options that apply to it, before or after its name, in any order.

#include <cstdint>
#include <filesystem>
#include <iosfwd>
#include <string>

namespace platform {

struct CommandLine {
    enum class Command { Play, Validate, VerifyLevels, Report, Format, Edit };
    Command command = Command::Play;
    std::filesystem::path contentDir;
    std::filesystem::path dataDir;
    bool headless = false;
    // The window's size in pixels (--window WxH).
    int windowWidth = 540;
    int windowHeight = 960;
    int frames = 0;  // 0: until quit (or, replaying, to the recording's end)
    uint64_t seed = 0;
    // The first scene; empty: the project's.
    std::string scene;
    // Written as PNG after the last frame of a windowed run.
    std::filesystem::path screenshot;
    // Save the run's pointer timeline and seed here / play one back.
    std::filesystem::path recordFile;
    std::filesystem::path replayFile;
    // Everything the sound device mixed, written as WAV at the end of the run.
    std::filesystem::path recordAudioFile;
    // verify-levels: play only this level ("Level07"), and save a picture
    // after each waiting step of the solutions into this folder.
    std::string verifyLevel;
    std::filesystem::path verifyPictures;
    // Draw the frame-time readout and log its figures at the end.
    bool stats = false;
    // Smooth edges (--smoothing): "auto" (4 samples, stepping down to the
    // soft silhouettes while frames are slow), "msaa2", "msaa4", "edges",
    // "soft" or "off", the others kept whatever the frame rate.
    std::string smoothing = "auto";
    // edit: the catalogue level to open ("Level05"); empty: a new level.
    std::string editLevel;
    // report: also write the report as an HTML page here.
    std::filesystem::path reportHtml;
    // fmt: only say which files would change, writing nothing.
    bool check = false;

    // Parses argv; on --help or a bad command line (an unknown option, one
    // that does not apply to the command, a number out of range, a content
    // folder that is not there) prints to `out`/`err`, sets `exit` and sets
    // exitCode (2 when the command line is wrong).
    static CommandLine Parse(int argc, char** argv, int& exitCode, bool& exit, std::ostream& out,
                             std::ostream& err);
    static CommandLine Parse(int argc, char** argv, int& exitCode, bool& exit);
};

// Runs `gloop validate`: prints each problem as "file: object: field:
// message" and answers 1 when there is any.
int RunValidate(const std::filesystem::path& contentDir);
// Runs the game headless: N frames at the frame rate (or until interrupted).
int RunHeadless(const CommandLine& cli, bool realTime);

class WindowedTool;
// Runs the game in a window (or SDL's offscreen driver) with GL ES 3; with a
// tool (the editor), the tool's run in the same window and frames.
int RunWindowed(const CommandLine& cli, WindowedTool* tool = nullptr);

// Call before opening a window. When Wayland cannot be reached (no
// WAYLAND_DISPLAY path or WAYLAND_SOCKET, no XDG_RUNTIME_DIR) and the user did
// not choose SDL_VIDEODRIVER, SDL is told to try its other drivers only:
// libwayland would otherwise print an error of its own that reads like the
// game failing, before SDL falls back.
void SkipUnreachableWayland();

std::filesystem::path DefaultContentDir();

// The sound and vibration devices for one playing run: opened (or found
// missing, silently) on construction, closed (writing --record-audio's
// file) on destruction. Make it after the Runtime, so that its closing lines
// reach the log file.
class SoundDevices {
public:
    explicit SoundDevices(const CommandLine& cli);
    ~SoundDevices();
    SoundDevices(const SoundDevices&) = delete;
    SoundDevices& operator=(const SoundDevices&) = delete;
};

}  // namespace platform
