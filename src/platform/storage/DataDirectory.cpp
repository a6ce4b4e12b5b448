#include "platform/storage/DataDirectory.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "platform/core/StaticState.h"

namespace platform {

namespace {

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
    return std::filesystem::current_path();
}

StaticReset s_reset{&DataDirectory::Reset};

}  // namespace

void DataDirectory::Set(const std::filesystem::path& path) {
    Explicit() = path;
}

std::filesystem::path DataDirectory::Path() {
    if (!Explicit().empty()) return Explicit();
    if (const char* dir = Env("GLOOP_DATA_DIR")) return dir;
    if (const char* xdg = Env("XDG_DATA_HOME")) return std::filesystem::path(xdg) / "gloop";
    return HomeDirectory() / ".local" / "share" / "gloop";
}

void DataDirectory::Reset() {
    Explicit().clear();
}

}  // namespace platform
