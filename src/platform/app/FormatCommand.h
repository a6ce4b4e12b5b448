#pragma once
// `gloop fmt`: every content file in the content layout (ContentFormat.h).

#include <filesystem>
#include <iosfwd>

namespace platform {

// Goes through every *.json under `contentDir`, in path order. Without
// `check`, each file whose bytes are not already its formatted text is
// rewritten atomically and named on `out`; with `check`, nothing is written
// and each file that would change is named. Names are relative to
// `contentDir`. A file that cannot be read or parsed is named on `err` with
// its line and column and left as it is; so is one that could not be
// written. Answers 2 when any file was such, else 1 when checking found a
// file to change, else 0.
int RunFormat(const std::filesystem::path& contentDir, bool check, std::ostream& out,
              std::ostream& err);

}  // namespace platform
