#pragma once
// Plays every catalogue level's solution from a fresh save, headless,
// through the real scenes, and tells which ones were won.

#include <filesystem>
#include <string>
#include <vector>

namespace platform {
class Runtime;
}

namespace levels {

struct LevelVerdict {
    int index = 0;     // catalogue index
    std::string name;  // "Level01"
    bool won = false;
    double gameSeconds = 0;       // from the start button to the win (or the give-up)
    double simulatedSeconds = 0;  // all game time run, loading and placing included
    int coins = 0;                // coins the body collected during the play
    std::string why;              // what went wrong when not won
    // What a won play saved wrong (the wallet short of the coins collected).
    std::string savedWrong;

    bool passed() const { return won && savedWrong.empty(); }
};

// One level, by catalogue index.
LevelVerdict VerifyLevel(const std::filesystem::path& contentDir, int index, uint64_t seed = 1);
// Every level of the catalogue, in order.
std::vector<LevelVerdict> VerifyAllLevels(const std::filesystem::path& contentDir,
                                          uint64_t seed = 1);

// Presses and releases the pointer on the canvas button of that name (a
// frame each); false when no such button is on screen.
bool ClickButton(platform::Runtime& runtime, const std::string& name);

struct VerifyOptions {
    uint64_t seed = 1;
    // Only the level of this name ("Level07"); empty: every level.
    std::string level;
    // When set, a picture of the game after each waiting step (and where a
    // solution failed) goes into this folder as <level>-<step>.png.
    std::filesystem::path pictures;
    // When set, each level plays in <dataDir>/<level>/ (emptied first, kept
    // afterwards with the play's save and gloop.log); otherwise in temporary
    // folders, removed when the run ends or is stopped by SIGINT/SIGTERM.
    std::filesystem::path dataDir;
};

// `gloop verify-levels`: one line per level, then the totals; 1 when any
// level is not passed (or no level matched), 128 + the signal when SIGINT or
// SIGTERM stopped it. First removes the temporary folders that killed runs
// left behind.
int RunVerifyLevels(const std::filesystem::path& contentDir, const VerifyOptions& options = {});

}  // namespace levels
