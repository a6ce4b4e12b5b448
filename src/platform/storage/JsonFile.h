#pragma once
// JSON files that survive crashes: a write either lands whole or leaves the
// old file in place, and a file we cannot understand is kept, never lost.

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

    // A file that exists but cannot be read or parsed is damaged, not missing:
    // treating it as missing would let the next save overwrite it.
    static ReadResult Read(const std::filesystem::path& path);

    // Writes a temporary file in the same folder, syncs it, renames it over
    // `path` and syncs the folder. Creates missing folders. On any failure the
    // old file is untouched, an error line is logged and false is returned.
    static bool WriteAtomic(const std::filesystem::path& path, const nlohmann::json& json);

    // Renames `path` to "<name>.damaged", or ".damaged.1", ".damaged.2", ...
    // when older ones exist (they are never overwritten). Returns the new path,
    // or an empty path (with an error line) when the file could not be moved.
    static std::filesystem::path MoveAside(const std::filesystem::path& path);
};

}  // namespace platform
