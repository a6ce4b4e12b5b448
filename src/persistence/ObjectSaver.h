#pragma once
// Where the game's save files live and how they are named:
//   <data directory>/data/<record type name><saving id>.json
// Keys usually end in ".json" already, so most names carry it twice
// (data.DataLevelsData.json.json); stored files rely on those names.

#include <concepts>
#include <string>
#include <string_view>
#include <type_traits>

#include "platform/core/Fields.h"
#include "platform/storage/SaveSerializer.h"

namespace data {

// A record type that knows its namespace-qualified, dotted name ("data.Data").
template <class T>
concept NamedRecord = requires {
    { T::kRecordTypeName } -> std::convertible_to<std::string_view>;
};

class ObjectSaver {
  public:
    // <data directory>/data/, created if missing.
    static std::string GetSavingPathDirectory();

    template <NamedRecord T>
    static std::string GetSavingPathFile(const std::string& savingId) {
        return GetSavingPathDirectory() + std::string(T::kRecordTypeName) + savingId + ".json";
    }

    // Loads the record under `key` from the file named by `key` and, unless
    // `FileNameRecord` says otherwise, by the record's own type. The store
    // names its file after data::Data although it saves another record.
    template <class FileNameRecord = void, platform::Described T>
    static T Load(const std::string& key, const T& defaultRecord) {
        return platform::SaveSerializer::Load(key, PathFor<FileNameRecord, T>(key), defaultRecord);
    }

    template <class FileNameRecord = void, platform::Described T>
    static bool Save(const std::string& key, const T& record) {
        return platform::SaveSerializer::Save(key, record, PathFor<FileNameRecord, T>(key));
    }

    // After a load whose record the caller took only in part (a stored index
    // it had to refuse): logs `reason` and keeps the file's bytes aside.
    template <NamedRecord Record>
    static void KeepAside(const std::string& key, const std::string& reason) {
        platform::SaveSerializer::KeepAside(GetSavingPathFile<Record>(key), reason);
    }

  private:
    template <class FileNameRecord, class T>
    static std::string PathFor(const std::string& key) {
        using Named = std::conditional_t<std::is_void_v<FileNameRecord>, T, FileNameRecord>;
        return GetSavingPathFile<Named>(key);
    }
};

}  // namespace data
