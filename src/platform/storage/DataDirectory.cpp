/*
 * Resolves the data folder and clears out what interrupted saves left in it. Path() tries an
 * explicitly set path first, then two environment variables, then the home directory, and holds no
 * cached result. The clean-up works on whatever Path() gives at that moment, so an explicit path
 * has to be set before it runs.
 */
#include "platform/storage/DataDirectory.h"

#include <pwd.h>
#include <unistd.h>

#include <cctype>
#include <chrono>
#include <cstdlib>
#include <string>

#include "platform/core/Log.h"
#include "platform/core/StaticState.h"

namespace platform {

namespace {

// Built on first use, so it is ready even if another file's static initialiser gets here first.
std::filesystem::path& Explicit() {
    static std::filesystem::path path;
    return path;
}

// An empty variable counts as unset, as the XDG rules say.
const char* Env(const char* name) {
    const char* value = std::getenv(name);
    return value && *value ? value : nullptr;
}

std::filesystem::path HomeDirectory() {
    if (const char* home = Env("HOME")) return home;
    // Services and some shells start us without HOME; the account still has one.
    if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir && *pw->pw_dir) return pw->pw_dir;
    // Last resort, when neither the environment nor the account names a home.
    return std::filesystem::current_path();
}

StaticReset s_reset{&DataDirectory::Reset};

// What JsonFile::WriteAtomic names its temporary files: "<name>.tmp.XXXXXX".
bool IsTemporarySave(const std::string& name) {
    // For "save.json.tmp.a1B2c3" the mark is at 9 and the length is 20; the difference of 11 is
    // five characters for ".tmp." plus six for the suffix. A mark at 0 means there is no file name
    // before it, so that is refused too.
    const size_t mark = name.rfind(".tmp.");
    if (mark == std::string::npos || mark == 0 || name.size() - mark != 11) return false;
    for (size_t i = mark + 5; i < name.size(); ++i)
        if (!std::isalnum(static_cast<unsigned char>(name[i]))) return false;
    return true;
}

}  // namespace

void DataDirectory::Set(const std::filesystem::path& path) {
    Explicit() = path;
}

std::filesystem::path DataDirectory::Path() {
    if (!Explicit().empty()) return Explicit();
    if (const char* dir = Env("GLOOP_DATA_DIR")) return dir;
    // Here a subfolder is added: /x becomes /x/gloop, while GLOOP_DATA_DIR is used exactly as
    // given.
    if (const char* xdg = Env("XDG_DATA_HOME")) return std::filesystem::path(xdg) / "gloop";
    return HomeDirectory() / ".local" / "share" / "gloop";
}

int DataDirectory::RemoveStaleTemporaryFiles() {
    namespace fs = std::filesystem;
    const auto staleBefore = fs::file_time_type::clock::now() - std::chrono::minutes(1);
    const fs::path root = Path();
    int removed = 0;
    for (const fs::path& folder : {root, root / "data"}) {
        // A folder that does not exist sets ec, and the loop is then skipped without a log line.
        std::error_code ec;
        for (auto it = fs::directory_iterator(folder, ec); !ec && it != fs::directory_iterator();
             it.increment(ec)) {
            std::error_code fileEc;
            if (!it->is_regular_file(fileEc) || !IsTemporarySave(it->path().filename().string()))
                continue;
            // When the time cannot be read, the call returns the smallest possible time, which
            // would pass for stale; checking fileEc keeps such a file.
            if (it->last_write_time(fileEc) >= staleBefore || fileEc) continue;
            if (fs::remove(it->path(), fileEc))
                ++removed;
            else
                Log::Error("Could not remove the leftover {}: {}", it->path().string(),
                           fileEc.message());
        }
    }
    if (removed > 0) Log::Info("Removed {} temporary file(s) left by interrupted saves", removed);
    return removed;
}

void DataDirectory::Reset() {
    Explicit().clear();
}

}  // namespace platform
