#pragma once
// The persistent integer key-value store ("tutorial", "level id", ...): one
// JSON object in <data directory>/settings.json, read on first use and
// written through on every change, so nothing is lost at a crash.

#include <filesystem>
#include <string>

namespace platform {

class StoredSettings {
  public:
    static bool HasKey(const std::string& key);
    static int GetInt(const std::string& key, int defaultValue = 0);

    // Each change saves at once; false (with an error line) when the save
    // failed. The value is kept in memory either way.
    static bool SetInt(const std::string& key, int value);
    static bool DeleteKey(const std::string& key);
    static bool DeleteAll();
    static bool Save();

    // The file, as resolved from the data directory at this moment.
    static std::filesystem::path FilePath();

    // Drops what was loaded, as a restart would (tests).
    static void Reset();
};

}  // namespace platform
