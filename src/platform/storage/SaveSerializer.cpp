/*
 * Loads and stores one record per key inside a shared JSON file. Reading sorts trouble into two
 * cases: a file unusable as a whole is moved away, while a single bad value only causes a copy,
 * since the other keys are still good. Writing reads the file again, merges the new record into it
 * and replaces it atomically, so keys and fields it was not given survive. The read and the write
 * are separate steps with no lock here, so two writers of one file must not overlap.
 */
#include "platform/storage/SaveSerializer.h"

#include "platform/core/Log.h"
#include "platform/storage/JsonFile.h"

namespace platform {

namespace fs = std::filesystem;

// An absent file or key gives no value and no log line, as on a first run; the other failures are
// logged through SetAside or KeepAside.
std::optional<Json> SaveSerializer::ReadKey(const std::string& key, const fs::path& file) {
    JsonFile::ReadResult read = JsonFile::Read(file);
    if (read.missing()) return std::nullopt;
    if (read.damaged()) {
        SetAside(file, read.reason);
        return std::nullopt;
    }
    if (!read.json.is_object()) {
        SetAside(file, "not a JSON object");
        return std::nullopt;
    }
    auto it = read.json.find(key);
    if (it == read.json.end()) return std::nullopt;
    if (!it->is_object()) {
        // The file's other keys are fine: it stays, and the next save replaces this one.
        KeepAside(file, "the value under \"" + key + "\" is not a record; using defaults");
        return std::nullopt;
    }
    return std::move(*it);
}

namespace {

// Writes `fresh` over `stored` field by field, down through nested records,
// so that fields only a later build knows survive an earlier build's save.
void MergeInto(Json& stored, Json fresh) {
    // Storing {"b":{"c":5}} over {"a":1,"b":{"c":2,"d":3}} gives {"a":1,"b":{"c":5,"d":3}}. Arrays
    // are not objects, so they are replaced whole and not merged by element.
    if (!stored.is_object() || !fresh.is_object()) {
        stored = std::move(fresh);
        return;
    }
    for (auto& [name, value] : fresh.items())
        MergeInto(stored[name], std::move(value));
}

}  // namespace

bool SaveSerializer::WriteKey(const std::string& key, Json value, const fs::path& file) {
    Json root = Json::object();
    JsonFile::ReadResult read = JsonFile::Read(file);
    if (read.ok() && read.json.is_object()) {
        root = std::move(read.json);
    } else if (!read.missing()) {
        const std::string reason = read.damaged() ? read.reason : "not a JSON object";
        const fs::path aside = JsonFile::MoveAside(file);
        // Writing now would destroy the only copy of the damaged file, so the save is given up
        // instead.
        if (aside.empty()) {
            Log::Error(
                "Save file {} is damaged ({}) and could not be moved aside; not saving \"{}\"",
                file.string(), reason, key);
            return false;
        }
        Log::Error("Save file {} is damaged ({}); moved it to {} before saving \"{}\"",
                   file.string(), reason, aside.string(), key);
    }
    // A key not yet in the file starts as null, which MergeInto simply replaces with the record.
    MergeInto(root[key], std::move(value));
    return JsonFile::WriteAtomic(file, root);
}

void SaveSerializer::SetAside(const fs::path& file, const std::string& reason) {
    const fs::path aside = JsonFile::MoveAside(file);
    if (aside.empty()) {
        Log::Error("Save file {} is damaged ({}) and could not be moved aside; using defaults",
                   file.string(), reason);
    } else {
        Log::Error("Save file {} is damaged ({}); moved it to {} and using defaults", file.string(),
                   reason, aside.string());
    }
}

void SaveSerializer::KeepAside(const fs::path& file, const std::string& reason) {
    const fs::path copy = JsonFile::CopyAside(file);
    if (copy.empty()) {
        Log::Error("Save file {}: {}; its bytes could not be copied aside", file.string(), reason);
    } else {
        Log::Error("Save file {}: {}; its bytes are kept in {}", file.string(), reason,
                   copy.string());
    }
}

std::string SaveSerializer::ListProblems(const std::vector<FieldProblem>& problems) {
    std::string text;
    for (const FieldProblem& p : problems) {
        if (!text.empty()) text += "; ";
        // A problem with no field name is listed by its message alone.
        text += p.field.empty() ? p.message : p.field + ": " + p.message;
    }
    return text;
}

}  // namespace platform
