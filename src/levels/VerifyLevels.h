#pragma once
// Plays every catalogue level's solutions from a fresh save, headless,
// through the real scenes, and tells which ones were won, or lost where the
// solution expects the loss. A level's solution is solutions/<level>.json;
// more of them, such as the losing ones that drive the body into a hazard,
// are solutions/<level>-<what>.json ("Level22-spikes.json").

#include <filesystem>
#include <string>
#include <vector>

namespace platform {
class Runtime;
}

namespace levels {

// Frames the placed player hangs before play starts from the menu. The
// editor's play-test waits as long, so that a play recorded there starts
// from the state its replay here starts from.
constexpr int kSettleFrames = 90;

// The player's balls stand in a level and no level switch is under way: the
// moment a run waits for before the menu's start button can play.
bool PlayerPlaced();

struct LevelVerdict {
    int index = 0;         // catalogue index
    std::string name;      // "Level01"
    std::string solution;  // the solution's name: "Level01", "Level22-spikes"
    bool won = false;
    bool lost = false;
    // The solution waits for the loss: passed when lost, not when won. A
    // level's own solution never does: it must win the level.
    bool expectsLoss = false;
    double gameSeconds = 0;       // from the start button to the ending (or the give-up)
    double simulatedSeconds = 0;  // all game time run, loading and placing included
    int coins = 0;                // coins the body collected during the play
    std::string why;              // what went wrong when not won (or not lost as expected)
    // What a play that ended as expected saved wrong (the wallet short of
    // the coins collected).
    std::string savedWrong;

    bool endedAsExpected() const { return expectsLoss ? lost && !won : won; }
    bool passed() const { return endedAsExpected() && savedWrong.empty(); }
};

// One level, by catalogue index: its solution, or the one named `solution`
// ("Level22-spikes").
LevelVerdict VerifyLevel(const std::filesystem::path& contentDir, int index, uint64_t seed = 1,
                         const std::string& solution = "");
// The names of a level's solutions: `level` itself, then those of the files
// solutions/<level>-*.json in name order.
std::vector<std::string> SolutionNames(const std::filesystem::path& contentDir,
                                       const std::string& level);
// Every solution of every level of the catalogue, in order.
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
    // The pictures' window size in pixels.
    int windowWidth = 540;
    int windowHeight = 960;
    // When set, each level plays in <dataDir>/<level>/ (emptied first, kept
    // afterwards with the play's save and gloop.log); otherwise in temporary
    // folders, removed when the run ends or is stopped by SIGINT/SIGTERM.
    std::filesystem::path dataDir;
};

// `gloop verify-levels`: one line per solution, then the totals; 1 when any
// is not passed (or no level matched), 128 + the signal when SIGINT or
// SIGTERM stopped it. First removes the temporary folders that killed runs
// left behind.
int RunVerifyLevels(const std::filesystem::path& contentDir, const VerifyOptions& options = {});

}  // namespace levels
