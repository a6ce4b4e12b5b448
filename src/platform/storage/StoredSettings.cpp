/*
 * Keeps integer settings in an in-memory map that is filled from a JSON file on first use. Reads
 * and changes alike go through Loaded(), which does the file work once and then just hands back
 * the shared Store; a change edits the map and has Save() rewrite the whole file. Unreadable
 * content is moved aside and the map starts empty, while a file with a few unusable values is
 * copied aside and the rest is used.
 */
#include "platform/storage/StoredSettings.h"

#include <map>

#include "platform/core/JsonRead.h"
#include "platform/core/Log.h"
#include "platform/core/StaticState.h"
#include "platform/storage/DataDirectory.h"
#include "platform/storage/JsonFile.h"

namespace platform {

namespace fs = std::filesystem;

namespace {

struct Store {
    bool loaded = false;
    fs::path file;  // where this run's values came from and go to
    std::map<std::string, int> values;
    // A damaged file that could not be moved aside must not be overwritten.
    bool damagedInPlace = false;
};

// Built on the first call, so it is ready even when another static object asks for it during
// start-up.
Store& S() {
    static Store s;
    return s;
}

// Takes every value that is a whole number in range; the others are listed
// (empty when all were taken).
std::string Parse(const nlohmann::json& j, std::map<std::string, int>& values) {
    // For {"a": 1, "b": "x"} this stores a = 1 and returns the key "b" with its error; several
    // refusals are joined by "; ".
    std::string refused;
    for (auto it = j.begin(); it != j.end(); ++it) {
        int v = 0;
        std::string error;
        if (JsonToWhole(*it, v, error)) {
            values[it.key()] = v;
        } else {
            if (!refused.empty()) refused += "; ";
            refused += "\"" + it.key() + "\": " + error;
        }
    }
    return refused;
}

void SetAside(Store& s, const std::string& reason) {
    const fs::path aside = JsonFile::MoveAside(s.file);
    // An empty path means the move failed. The flag makes Save() try the move again before it
    // writes.
    s.damagedInPlace = aside.empty();
    if (s.damagedInPlace) {
        Log::Error(
            "Stored settings {} are damaged ({}) and could not be moved aside; starting empty",
            s.file.string(), reason);
    } else {
        Log::Error("Stored settings {} are damaged ({}); moved them to {} and starting empty",
                   s.file.string(), reason, aside.string());
    }
}

Store& Loaded() {
    Store& s = S();
    if (s.loaded) return s;
    // Set before the read, so a missing or damaged file also counts as loaded and is not read
    // again until Reset().
    s.loaded = true;
    // Resolved once per load: later saves go to this path even if the data directory changes in
    // between.
    s.file = StoredSettings::FilePath();
    s.values.clear();
    s.damagedInPlace = false;
    const JsonFile::ReadResult read = JsonFile::Read(s.file);
    if (read.missing()) return s;
    // Valid JSON of another shape, such as [1, 2], has no keys to take and is treated as damaged
    // too.
    if (read.damaged() || !read.json.is_object()) {
        SetAside(s, read.damaged() ? read.reason : "not a JSON object");
        return s;
    }
    // One bad value costs only its key: the others are kept, and so are the
    // file's bytes, before the next change rewrites it.
    const std::string refused = Parse(read.json, s.values);
    if (!refused.empty()) {
        const fs::path copy = JsonFile::CopyAside(s.file);
        Log::Error("Stored settings {}: values that cannot be used ({}) are left out{}",
                   s.file.string(), refused,
                   copy.empty() ? "" : "; the file's bytes are kept in " + copy.string());
    }
    return s;
}

StaticReset s_reset{&StoredSettings::Reset};

}  // namespace

bool StoredSettings::HasKey(const std::string& key) {
    return Loaded().values.contains(key);
}

int StoredSettings::GetInt(const std::string& key, int defaultValue) {
    const Store& s = Loaded();
    auto it = s.values.find(key);
    return it == s.values.end() ? defaultValue : it->second;
}

bool StoredSettings::SetInt(const std::string& key, int value) {
    Loaded().values[key] = value;
    return Save();
}

bool StoredSettings::DeleteKey(const std::string& key) {
    // Erasing an absent key changes nothing in the map, but the file is still written.
    Loaded().values.erase(key);
    return Save();
}

bool StoredSettings::DeleteAll() {
    Loaded().values.clear();
    return Save();
}

bool StoredSettings::Save() {
    Store& s = Loaded();
    if (s.damagedInPlace) {
        if (JsonFile::MoveAside(s.file).empty()) {
            Log::Error("Stored settings not saved: {} is damaged and could not be moved aside",
                       s.file.string());
            return false;
        }
        // The damaged bytes are out of the way now, so later saves write directly.
        s.damagedInPlace = false;
    }
    nlohmann::json j = nlohmann::json::object();
    for (const auto& [key, value] : s.values)
        j[key] = value;
    return JsonFile::WriteAtomic(s.file, j);
}

fs::path StoredSettings::FilePath() {
    return DataDirectory::Path() / "settings.json";
}

void StoredSettings::Reset() {
    // Clears the loaded flag with the rest, so the next access reads the file again; nothing is
    // written here.
    S() = Store{};
}

}  // namespace platform
