#pragma once
// Watches the files under the content folder by their stamps (device, inode,
// size, modification and status-change times: what the document cache keys
// a file by) and says which changed since the last look. Looking is a stat
// of every file, cheap enough to do a few times a second from the frame.

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace platform {

struct ContentChange {
    enum class Kind {
        Written,   // the same file (device and inode) with new contents or status
        Replaced,  // another file now under the name: a save by rename over it
        Added,
        Removed,
    };
    // Relative to the content folder, with '/' ("templates/levels/Level05.json").
    std::string path;
    Kind kind;
    bool operator==(const ContentChange&) const = default;
};

const char* ToString(ContentChange::Kind kind);

class ContentWatcher {
public:
    // Takes the folder as it is now as known: the first Poll reports what
    // changed after this.
    explicit ContentWatcher(std::filesystem::path root);

    const std::filesystem::path& root() const { return root_; }

    // Looks at every file; the changes since the last look, sorted by path.
    std::vector<ContentChange> Poll();
    // Polls when `intervalSeconds` have passed on `now` (any steady clock in
    // seconds) since the last poll; otherwise reports nothing.
    std::vector<ContentChange> PollEvery(double now, double intervalSeconds);

    // Takes the file's current stamp (or its absence) as known, so that the
    // next poll does not report it: for a writer that has already dealt with
    // its own save.
    void Accept(std::string_view path);

    // Files watched after the last look.
    size_t fileCount() const { return known_.size(); }
    // The files under `folder` ("templates/") seen at the last look, sorted.
    std::vector<std::string> FilesUnder(std::string_view folder) const;

private:
    struct Stamp {
        uint64_t device = 0;
        uint64_t inode = 0;
        int64_t size = 0;
        int64_t modified = 0;  // ns
        int64_t changed = 0;   // ns
        bool operator==(const Stamp&) const = default;
    };
    using Stamps = std::unordered_map<std::string, Stamp>;
    Stamps Scan() const;
    bool StampOf(const std::string& path, Stamp& stamp) const;

    std::filesystem::path root_;
    Stamps known_;
    double lastPoll_ = -1;
};

}  // namespace platform
