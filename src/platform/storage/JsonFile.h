#pragma once
// JSON files that survive crashes: a write either lands whole or leaves the
// old file in place, and a file we cannot understand is kept, never lost.

#include <cstdint>
#include <filesystem>
#include <string>

#include <nlohmann/json.hpp>

namespace platform {

class JsonFile {
  public:
    struct ReadResult {
        enum class Status { Missing, Ok, Damaged };

        Status status = Status::Missing;
        nlohmann::json json;  // the document when ok
        std::string reason;   // why it could not be used when damaged

        bool missing() const { return status == Status::Missing; }
        bool ok() const { return status == Status::Ok; }
        bool damaged() const { return status == Status::Damaged; }
    };

    // A save holds a few hundred bytes; anything near this is not ours, and
    // parsing it would cost the start seconds and hundreds of megabytes.
    static constexpr std::uintmax_t kMaxSaveBytes = 8u << 20;

    // A file that exists but cannot be read or parsed is damaged, not missing:
    // treating it as missing would let the next save overwrite it. So is a
    // file over `maxBytes` (refused unread), one nested too deep to be written
    // back, and one holding a number beyond a double's range.
    static ReadResult Read(const std::filesystem::path& path, std::uintmax_t maxBytes = kMaxSaveBytes);

    // Writes a temporary file in the same folder, syncs it, renames it over
    // `path` and syncs the folder. Creates missing folders. On any failure the
    // old file is untouched, an error line is logged and false is returned.
    // Every write that landed is handed to StorageSync::Persist.
    static bool WriteAtomic(const std::filesystem::path& path, const nlohmann::json& json);
    // The same for text already laid out (content files keep their own
    // layout). A file replaced keeps its permissions.
    static bool WriteTextAtomic(const std::filesystem::path& path, const std::string& bytes);

    // Renames `path` to "<name>.damaged", or ".damaged.1", ".damaged.2", ...
    // when older ones exist (they are never overwritten). Returns the new path,
    // or an empty path (with an error line) when the file could not be moved.
    static std::filesystem::path MoveAside(const std::filesystem::path& path);
    // Copies the file's bytes to the next free "<name>.damaged[.N]" and leaves
    // it in place, for a file whose content was only partly taken. When the
    // newest copy already holds the same bytes it is not copied again (a start
    // without a save in between must not pile up copies). Returns the copy's
    // path, or an empty path (with an error line).
    static std::filesystem::path CopyAside(const std::filesystem::path& path);
};

}  // namespace platform
