#pragma once
// The command line: `gloop [options]` plays, `gloop validate` checks content.

#include <cstdint>
#include <filesystem>
#include <string>

namespace platform {

struct CommandLine {
    enum class Command { Play, Validate, VerifyLevels };
    Command command = Command::Play;
    std::filesystem::path contentDir;
    std::filesystem::path dataDir;
    bool headless = false;
    int frames = 0;  // 0: until quit
    uint64_t seed = 0;
    // The first scene; empty: the project's.
    std::string scene;
    // Written as PNG after the last frame of a windowed run.
    std::filesystem::path screenshot;
    // Save the run's pointer timeline and seed here / play one back.
    std::filesystem::path recordFile;
    std::filesystem::path replayFile;
    // verify-levels: play only this level ("Level07"), and save a picture
    // after each waiting step of the solutions into this folder.
    std::string verifyLevel;
    std::filesystem::path verifyPictures;

    // Parses argv; on --help or a bad argument prints and sets exitCode.
    static CommandLine Parse(int argc, char** argv, int& exitCode, bool& exit);
};

// Runs `gloop validate`: prints each problem as "file: object: field:
// message" and answers 1 when there is any.
int RunValidate(const std::filesystem::path& contentDir);
// Runs the game headless: N frames at the frame rate (or until interrupted).
int RunHeadless(const CommandLine& cli, bool realTime);

// Runs the game in a window (or SDL's offscreen driver) with GL ES 3.
int RunWindowed(const CommandLine& cli);

std::filesystem::path DefaultContentDir();

}  // namespace platform
