#pragma once
// Keyed save files: { "<key>": <record> }, each record written whole with the
// field names of its Describe. A damaged file never crashes the game and is
// never silently overwritten: it is logged, moved aside, and the default used.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Fields.h"

namespace platform {

class SaveSerializer {
  public:
    // The record stored under `key`, or `defaultRecord` when the file or the
    // key does not exist or the file is damaged. Fields absent from the stored
    // record keep the default's values, so saves from older builds still load;
    // fields it has and we do not know (a later build's) are read past. A field
    // that cannot be read (a wrong type, a number out of its range) keeps the
    // default's value while the others are taken, and the file's bytes are
    // kept aside first.
    template <Described T>
    static T Load(const std::string& key, const std::filesystem::path& file,
                  const T& defaultRecord) {
        const std::optional<Json> stored = ReadKey(key, file);
        if (!stored) return defaultRecord;
        // Read into a copy: a failed field leaves the default's value there.
        T record = defaultRecord;
        const std::vector<FieldProblem> problems =
            ReadRecord(*stored, record, nullptr, Fields::UnknownKeys::Ignore);
        if (!problems.empty())
            KeepAside(file, "the record under \"" + key + "\" has fields that cannot be used (" +
                                ListProblems(problems) + "); they keep their defaults");
        return record;
    }

    // Writes `record` under `key`, keeping the file's other keys and the
    // record's fields this build does not know. False (with an error line)
    // when nothing was written.
    template <Described T>
    static bool Save(const std::string& key, const T& record, const std::filesystem::path& file) {
        // Describe does not change the record when writing.
        return WriteKey(key, WriteRecord(const_cast<T&>(record)), file);
    }

    // For a caller that took a loaded record only in part (a stored index it
    // had to refuse): logs `reason` and copies the file's bytes aside, leaving
    // the file in place for its other keys.
    static void KeepAside(const std::filesystem::path& file, const std::string& reason);

  private:
    // The stored value under `key`, an object; none when missing or damaged.
    static std::optional<Json> ReadKey(const std::string& key, const std::filesystem::path& file);
    static bool WriteKey(const std::string& key, Json value, const std::filesystem::path& file);
    static void SetAside(const std::filesystem::path& file, const std::string& reason);
    static std::string ListProblems(const std::vector<FieldProblem>& problems);
};

}  // namespace platform
