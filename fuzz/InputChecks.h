#pragma once
// What one input of each fuzz target means, shared by the fuzz programs and
// by the test that replays the inputs kept in fuzz/regressions/. Each check
// reads the input the way the game does and returns what went wrong besides
// a crash ("" when nothing did); exceptions are left to escape, as they
// would in the game.

#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "persistence/Data.h"
#include "persistence/ObjectSaver.h"
#include "platform/app/PointerTimeline.h"
#include "platform/core/StaticState.h"
#include "platform/core/World.h"
#include "platform/scene/Content.h"
#include "platform/scene/SceneBuilder.h"
#include "platform/scene/Validation.h"
#include "platform/storage/DataDirectory.h"
#include "platform/storage/SaveSerializer.h"
#include "platform/storage/StoredSettings.h"

namespace fuzz {

namespace fs = std::filesystem;
using platform::Json;

// A folder of this process's own under the temporary directory, removed with
// the object, so that parallel fuzzers never share files.
class ScratchFolder {
public:
    ScratchFolder() {
        std::string pattern = (fs::temp_directory_path() / "gloop-fuzz-XXXXXX").string();
        if (::mkdtemp(pattern.data())) path_ = pattern;
    }
    ~ScratchFolder() {
        std::error_code ec;
        if (!path_.empty()) fs::remove_all(path_, ec);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    const fs::path& path() const { return path_; }

private:
    fs::path path_;
};

// Empties `folder` (creating it if needed): each input starts from nothing.
inline void EmptyFolder(const fs::path& folder) {
    std::error_code ec;
    fs::create_directories(folder, ec);
    for (const auto& entry : fs::directory_iterator(folder, ec))
        fs::remove_all(entry.path(), ec);
}

inline void WriteBytes(const fs::path& file, std::string_view bytes) {
    std::error_code ec;
    fs::create_directories(file.parent_path(), ec);
    std::ofstream(file, std::ios::binary | std::ios::trunc).write(bytes.data(), bytes.size());
}

// None when the file is missing.
inline std::optional<std::string> ReadBytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    return std::string{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The document in `bytes`, none when it is not one JSON object. The loaders
// decide for themselves; this only serves the checks' own comparisons.
inline std::optional<Json> ParseObject(std::string_view bytes) {
    try {
        Json j = Json::parse(bytes);
        if (j.is_object()) return j;
    } catch (const std::exception&) {
    }
    return std::nullopt;
}

// How deeply `j` nests, counted without recursion.
inline size_t Depth(const Json& j) {
    size_t deepest = 0;
    std::vector<std::pair<const Json*, size_t>> open{{&j, 1}};
    while (!open.empty()) {
        const auto [value, depth] = open.back();
        open.pop_back();
        deepest = std::max(deepest, depth);
        if (value->is_structured())
            for (const Json& child : *value)
                open.push_back({&child, depth + 1});
    }
    return deepest;
}
constexpr size_t kComparableDepth = 512;

// As a new run of the game starts: every static reset, and `dataDir`, emptied,
// as the data directory.
inline void FreshStart(const fs::path& dataDir) {
    EmptyFolder(dataDir);
    platform::StaticState::ResetAll();
    platform::DataDirectory::Set(dataDir);
}

// Nothing the player had is lost: either the file was set aside byte for
// byte, or every key the input held (but `rewritten`) is still in `file`
// with its value.
inline std::string CheckNothingLost(const fs::path& file, std::string_view input,
                                    std::string_view rewritten) {
    const fs::path aside = file.string() + ".damaged";
    if (const auto kept = ReadBytes(aside)) {
        return *kept == input ? "" : "the file set aside is not the file that was there";
    }
    const std::optional<Json> before = ParseObject(input);
    if (!before) return "a file that is not a JSON object was neither used nor set aside";
    // Comparing values recurses: a document deep enough to overflow the stack
    // here is the loaders' to survive, not this check's.
    if (Depth(*before) > kComparableDepth) return "";
    const auto afterBytes = ReadBytes(file);
    const std::optional<Json> after = afterBytes ? ParseObject(*afterBytes) : std::nullopt;
    if (!after) return "the file written back is not a JSON object";
    for (const auto& [key, value] : before->items()) {
        if (key == rewritten) continue;
        auto it = after->find(key);
        if (it == after->end()) return fmt::format("the key \"{}\" was dropped", key);
        if (*it != value) return fmt::format("the value under \"{}\" changed", key);
    }
    return "";
}

// A record that was used (its file not set aside) holds what was stored: a
// number that does not fit its field makes the file damaged, not another
// number.
template <platform::Described T>
std::string CheckReadAsStored(const fs::path& file, std::string_view input, const std::string& key,
                              T& loaded) {
    if (fs::exists(file.string() + ".damaged")) return "";
    const std::optional<Json> before = ParseObject(input);
    if (!before || !before->contains(key)) return "";
    const Json read = platform::WriteRecord(loaded);
    for (const auto& [field, value] : before->at(key).items()) {
        auto it = read.find(field);
        if (it != read.end() && *it != value)
            return fmt::format("\"{}\" was stored as {} but read as {}", field, value.dump(),
                               it->dump());
    }
    return "";
}

// ---- progress save ------------------------------------------------------------

// The game's level progress: the input is its save file, loaded at start and
// written back as the game saves it, keeping the file's other keys.
inline std::string CheckSave(const fs::path& dataDir, std::string_view input) {
    FreshStart(dataDir);
    const std::string key = "LevelsData.json";
    const fs::path file = data::ObjectSaver::GetSavingPathFile<data::Data>(key);
    WriteBytes(file, input);

    data::Data loaded = platform::SaveSerializer::Load(key, file, data::Data{});
    if (const std::string fault = CheckReadAsStored(file, input, key, loaded); !fault.empty())
        return fault;
    if (!platform::SaveSerializer::Save(key, loaded, file)) return "";  // logged, nothing written

    const data::Data again = platform::SaveSerializer::Load(key, file, data::Data{});
    if (again.idLevel != loaded.idLevel || again.playerLevel != loaded.playerLevel ||
        again.randomLevels != loaded.randomLevels)
        return "the saved progress does not load back";
    return CheckNothingLost(file, input, key);
}

// ---- stored settings ----------------------------------------------------------

// The integer store: the input is settings.json; a value is read and set as
// the game does when the tutorial is done, which writes the file back.
inline std::string CheckSettings(const fs::path& dataDir, std::string_view input) {
    FreshStart(dataDir);
    const fs::path file = dataDir / "settings.json";
    WriteBytes(file, input);

    using platform::StoredSettings;
    StoredSettings::Reset();
    StoredSettings::HasKey("tutorial");
    StoredSettings::GetInt("tutorial");
    if (!StoredSettings::SetInt("tutorial", 1)) return "";  // logged, nothing written

    StoredSettings::Reset();
    if (StoredSettings::GetInt("tutorial") != 1) return "the stored value does not load back";
    return CheckNothingLost(file, input, "tutorial");
}

// ---- replay -------------------------------------------------------------------

// A recorded pointer timeline: the input is the file given to --replay. A
// timeline that loads holds the stored seed, and saves and loads back the same.
inline std::string CheckReplay(const fs::path& folder, std::string_view input) {
    FreshStart(folder);
    const fs::path file = folder / "replay.json";
    WriteBytes(file, input);

    platform::PointerTimeline loaded;
    std::string error;
    if (!platform::PointerTimeline::Load(file, loaded, error)) return "";
    // Only the stored seed replays the same run.
    const std::optional<Json> stored = ParseObject(input);
    if (stored && stored->contains("seed") && Json(loaded.seed) != stored->at("seed"))
        return fmt::format("the seed was stored as {} but read as {}", stored->at("seed").dump(),
                           loaded.seed);

    const fs::path copy = folder / "again.json";
    if (!loaded.Save(copy, error)) return "a loaded timeline cannot be saved: " + error;
    platform::PointerTimeline again;
    if (!platform::PointerTimeline::Load(copy, again, error))
        return "a saved timeline does not load back: " + error;
    if (again.seed != loaded.seed || again.scene != loaded.scene ||
        again.frames.size() != loaded.frames.size())
        return "a saved timeline loads back different";
    for (size_t i = 0; i < loaded.frames.size(); ++i) {
        const auto& a = loaded.frames[i];
        const auto& b = again.frames[i];
        if (a.pressed != b.pressed || a.position != b.position || a.seconds != b.seconds)
            return fmt::format("frame {} of a saved timeline loads back different", i);
    }
    return "";
}

// ---- content ------------------------------------------------------------------

// One content file replaced, then checked as `gloop validate` checks it. The
// shipped content is copied once; each input names the file it replaces on
// its first line:
//   templates/levels/Level01.json
//   {"objects": [...]}
class ContentCheck {
public:
    struct Input {
        std::string path;        // relative to the content folder
        std::string_view bytes;  // the file's new text
    };

    // None when there is no first line.
    static std::optional<Input> Split(std::string_view input) {
        const size_t end = input.find('\n');
        if (end == std::string_view::npos) return std::nullopt;
        return Input{std::string(input.substr(0, end)), input.substr(end + 1)};
    }

    explicit ContentCheck(const fs::path& shipped) : root_(scratch_.path() / "content") {
        std::error_code ec;
        fs::copy(shipped, root_, fs::copy_options::recursive, ec);
        for (auto it = fs::recursive_directory_iterator(root_, ec);
             !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
            if (!it->is_regular_file() || it->path().extension() != ".json") continue;
            originals_[fs::relative(it->path(), root_).generic_string()] =
                ReadBytes(it->path()).value_or("");
        }
        for (const auto& [path, bytes] : originals_)
            if (path.starts_with("scenes/")) scenes_.push_back(path);
    }

    const fs::path& root() const { return root_; }
    bool Knows(const std::string& path) const { return originals_.contains(path); }
    size_t fileCount() const { return originals_.size(); }

    // Problems in content are reported, never thrown: the check only has to
    // come back. The file is restored afterwards, also when something throws.
    void Validate(const Input& input) {
        struct Restore {
            const fs::path file;
            const std::string& bytes;
            ~Restore() { WriteBytes(file, bytes); }
        } restore{root_ / input.path, originals_.at(input.path)};
        WriteBytes(restore.file, input.bytes);

        FreshStart(scratch_.path() / "data");
        platform::World world;
        // The project file is read here, as when validate opens the content.
        platform::Content content(platform::Content::Options{root_, false});
        if (input.path == "project.json") {
            // Layers and tags are used by the objects of a scene.
            if (!scenes_.empty()) ValidateTree(content, world, scenes_.front());
        } else if (Under(input.path, "templates/") || Under(input.path, "scenes/")) {
            ValidateTree(content, world, input.path);
        } else if (Under(input.path, "assets/") || Under(input.path, "resources/") ||
                   NamesAType(content, input.path)) {
            // Materials are data assets too, reached through references.
            std::string error;
            if (platform::DataAsset* asset = content.LoadAsset(input.path, error)) {
                platform::ValidationReport report;
                report.SetContext(input.path, asset->name);
                asset->Validate(report);
            }
        }
    }

private:
    static bool Under(const std::string& path, std::string_view folder) {
        return path.starts_with(folder);
    }

    static bool NamesAType(platform::Content& content, const std::string& path) {
        std::string error;
        const Json* doc = content.Document(path, error);
        return doc && doc->is_object() && doc->contains("type");
    }

    // As validate checks a template or a scene: built dormant, each
    // component's Validate run, then torn down.
    static void ValidateTree(platform::Content& content, platform::World& world,
                             const std::string& path) {
        std::string error;
        const Json* doc = content.Document(path, error);
        if (!doc) return;
        platform::ValidationReport report;
        platform::SceneBuilder builder(content, world, path, 0, report);
        const std::vector<platform::SceneObject*> roots = builder.Build(*doc);
        builder.ValidateObjects();
        for (platform::SceneObject* r : roots)
            world.DestroyImmediate(r);
    }

    ScratchFolder scratch_;
    fs::path root_;
    std::map<std::string, std::string> originals_;
    std::vector<std::string> scenes_;
};

}  // namespace fuzz
