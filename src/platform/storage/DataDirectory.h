#pragma once
// Where the game keeps what it remembers between runs: save files, stored
// settings, logs. The command line wins, then $GLOOP_DATA_DIR, then the XDG
// data home, then ~/.local/share/gloop.

#include <filesystem>

namespace platform {

class DataDirectory {
  public:
    // Set from the command line (--data-dir); an empty path clears it.
    static void Set(const std::filesystem::path& path);
    // Resolved on every call, so a change of the environment is seen at once.
    // The folder is not created here; writers create what they need.
    static std::filesystem::path Path();
    // Readies the folder for a run: removes the temporary files of saves that
    // were interrupted (a crash or a kill between writing and renaming), in it
    // and in its data/ folder. Only files untouched for a minute count as
    // left behind, so a save in flight elsewhere is not pulled away. Returns
    // how many were removed.
    static int RemoveStaleTemporaryFiles();
    // Forgets the explicit path (tests).
    static void Reset();
};

}  // namespace platform
