/*
 * Ties a folder on disk to the lifetime of an object: construction creates it and destruction
 * deletes the whole tree. The free functions take plain paths and pass bytes through unchanged, so
 * they work inside such a folder or anywhere else.
 */
#pragma once
// A fresh folder per test, removed afterwards, and raw file helpers for
// checking exactly what landed on disk.

#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

namespace storage_test {

class TempFolder {
  public:
    TempFolder() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "gloop-test-XXXXXX").string();
        // mkdtemp replaces the X characters in place, so it needs the writable buffer of
        // `pattern`. If it fails, path_ stays empty.
        if (::mkdtemp(pattern.data())) path_ = pattern;
    }
    ~TempFolder() {
        // The error_code overloads report failures here instead of throwing out of a destructor.
        std::error_code ec;
        // Tests may leave read-only folders behind.
        for (auto it = std::filesystem::recursive_directory_iterator(path_, ec);
             !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
            // Runs before the iterator advances, since advancing is what opens a subfolder, and
            // that needs the owner's permissions.
            std::filesystem::permissions(it->path(), std::filesystem::perms::owner_all,
                                         std::filesystem::perm_options::add, ec);
        }
        std::filesystem::remove_all(path_, ec);
    }
    // A copy would delete the same folder a second time, possibly while the other object still
    // uses it.
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }

  private:
    std::filesystem::path path_;
};

inline void WriteBytes(const std::filesystem::path& file, const std::string& bytes) {
    std::filesystem::create_directories(file.parent_path());
    // The temporary stream closes at the end of this statement, so the bytes can be read back as
    // soon as the function returns.
    std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
}

inline std::string ReadBytes(const std::filesystem::path& file) {
    // A file that cannot be opened reads as an empty string, not as an error.
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// File names directly inside `folder`.
inline std::set<std::string> FileNames(const std::filesystem::path& folder) {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.insert(entry.path().filename().string());
    return names;
}

}  // namespace storage_test
