/*
 * Finds out which files under a folder changed by comparing two scans of file stamps. The
 * constructor takes the first scan, and each Poll takes a new one, lists the differences from
 * known_ and makes the new scan the known state. PollEvery limits how often that happens, Accept
 * updates a single file in known_ so that its change is not reported, and FilesUnder answers from
 * known_ without touching the disk.
 */
#include "platform/scene/ContentWatcher.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

namespace platform {

namespace {

int64_t Nanoseconds(const timespec& t) {
    return static_cast<int64_t>(t.tv_sec) * 1'000'000'000 + t.tv_nsec;
}

// Folders deeper than this are not followed (a link loop inside content/).
constexpr int kMaxDepth = 16;

}  // namespace

// The return after the switch covers a value outside the named kinds.
const char* ToString(ContentChange::Kind kind) {
    switch (kind) {
        case ContentChange::Kind::Written:
            return "written";
        case ContentChange::Kind::Replaced:
            return "replaced";
        case ContentChange::Kind::Added:
            return "added";
        case ContentChange::Kind::Removed:
            return "removed";
    }
    return "?";
}

ContentWatcher::ContentWatcher(std::filesystem::path root) : root_(std::move(root)) {
    // Files already there count as known, so the first Poll reports only what changed after
    // construction.
    known_ = Scan();
}

// Follows links, as Scan does, so both give a file the same stamp. On failure `stamp` is left as
// it was.
bool ContentWatcher::StampOf(const std::string& path, Stamp& stamp) const {
    struct stat st {};
    if (::stat((root_ / path).c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
    stamp = Stamp{static_cast<uint64_t>(st.st_dev), static_cast<uint64_t>(st.st_ino), st.st_size,
                  Nanoseconds(st.st_mtim), Nanoseconds(st.st_ctim)};
    return true;
}

ContentWatcher::Stamps ContentWatcher::Scan() const {
    Stamps stamps;
    stamps.reserve(known_.size() + 16);
    // Directory handles and stats relative to them: one call per file, and
    // no path is built for what is not kept.
    const auto walk = [&](auto& self, int dirFd, const std::string& prefix, int depth) -> void {
        DIR* dir = ::fdopendir(dirFd);
        if (!dir) {
            ::close(dirFd);
            return;
        }
        while (const dirent* entry = ::readdir(dir)) {
            const std::string_view name = entry->d_name;
            if (name == "." || name == "..") continue;
            struct stat st {};
            // Flag 0 follows links, so a linked file carries its target's stamp. A dangling link,
            // or a file removed since readdir named it, is skipped.
            if (::fstatat(::dirfd(dir), entry->d_name, &st, 0) != 0) continue;
            if (S_ISDIR(st.st_mode)) {
                // The root is depth 0, so files inside 16 nested folders are still seen and a 17th
                // folder is not entered.
                if (depth >= kMaxDepth) continue;
                const int sub =
                    ::openat(::dirfd(dir), entry->d_name, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
                if (sub >= 0) self(self, sub, prefix + std::string(name) + "/", depth + 1);
            } else if (S_ISREG(st.st_mode)) {
                stamps.emplace(
                    prefix + std::string(name),
                    Stamp{static_cast<uint64_t>(st.st_dev), static_cast<uint64_t>(st.st_ino),
                          st.st_size, Nanoseconds(st.st_mtim), Nanoseconds(st.st_ctim)});
            }
        }
        ::closedir(dir);  // closes dirFd too
    };
    const int rootFd = ::open(root_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // A root that cannot be opened gives an empty scan, and Poll then reports every known file as
    // removed.
    if (rootFd >= 0) walk(walk, rootFd, "", 0);
    return stamps;
}

std::vector<ContentChange> ContentWatcher::Poll() {
    Stamps now = Scan();
    std::vector<ContentChange> changes;
    for (const auto& [path, stamp] : now) {
        const auto it = known_.find(path);
        if (it == known_.end()) {
            changes.push_back({path, ContentChange::Kind::Added});
        } else if (it->second.device != stamp.device || it->second.inode != stamp.inode) {
            changes.push_back({path, ContentChange::Kind::Replaced});
        } else if (!(it->second == stamp)) {
            changes.push_back({path, ContentChange::Kind::Written});
        }
    }
    for (const auto& [path, stamp] : known_)
        if (!now.contains(path)) changes.push_back({path, ContentChange::Kind::Removed});
    // The maps have no fixed order. Each path occurs at most once, so sorting by path gives a
    // definite result.
    std::sort(changes.begin(), changes.end(),
              [](const ContentChange& a, const ContentChange& b) { return a.path < b.path; });
    known_ = std::move(now);
    return changes;
}

std::vector<std::string> ContentWatcher::FilesUnder(std::string_view folder) const {
    std::vector<std::string> files;
    for (const auto& [path, stamp] : known_)
        if (path.starts_with(folder)) files.push_back(path);
    std::sort(files.begin(), files.end());
    return files;
}

std::vector<ContentChange> ContentWatcher::PollEvery(double now, double intervalSeconds) {
    // A negative lastPoll_ lets the poll through at once. With an interval of 0.5 and the last
    // poll at 10.0, a call at 10.3 returns nothing and one at 10.5 scans.
    if (lastPoll_ >= 0 && now - lastPoll_ < intervalSeconds) return {};
    lastPoll_ = now;
    return Poll();
}

// Takes the file as it is on disk now for known. Called after writing a file, it keeps the next
// Poll from reporting that write; for a file that is gone, it prevents a Removed.
void ContentWatcher::Accept(std::string_view path) {
    const std::string key(path);
    Stamp stamp;
    if (StampOf(key, stamp))
        known_.insert_or_assign(key, stamp);
    else
        known_.erase(key);
}

}  // namespace platform
