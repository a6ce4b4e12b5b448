#include "platform/storage/StoredSettings.h"

#include <climits>
#include <cstdint>
#include <map>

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

Store& S() {
    static Store s;
    return s;
}

bool AsInt(const nlohmann::json& j, int& out) {
    if (j.is_number_unsigned()) {
        const uint64_t v = j.get<uint64_t>();
        if (v > static_cast<uint64_t>(INT_MAX)) return false;
        out = static_cast<int>(v);
        return true;
    }
    if (j.is_number_integer()) {
        const int64_t v = j.get<int64_t>();
        if (v < INT_MIN || v > INT_MAX) return false;
        out = static_cast<int>(v);
        return true;
    }
    return false;
}

// Empty string when the document is a proper store, else why not.
std::string Parse(const nlohmann::json& j, std::map<std::string, int>& values) {
    if (!j.is_object()) return "not a JSON object";
    for (auto it = j.begin(); it != j.end(); ++it) {
        int v = 0;
        if (!AsInt(*it, v)) return "the value of \"" + it.key() + "\" is not a whole number";
        values[it.key()] = v;
    }
    return {};
}

void SetAside(Store& s, const std::string& reason) {
    const fs::path aside = JsonFile::MoveAside(s.file);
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
    s.loaded = true;
    s.file = StoredSettings::FilePath();
    s.values.clear();
    s.damagedInPlace = false;
    const JsonFile::ReadResult read = JsonFile::Read(s.file);
    if (read.missing()) return s;
    std::string reason = read.damaged() ? read.reason : Parse(read.json, s.values);
    if (!reason.empty()) {
        s.values.clear();
        SetAside(s, reason);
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
    S() = Store{};
}

}  // namespace platform
