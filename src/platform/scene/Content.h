#pragma once
// The content folder: JSON documents, data assets and templates, each loaded
// once and cached; paths may not leave the folder. Parsed documents are also
// kept process-wide, read-only, so the next Content over the same unchanged
// files does not parse them again.

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/core/Fields.h"
#include "platform/scene/DataAsset.h"
#include "platform/scene/ProjectSettings.h"
#include "platform/scene/Template.h"
#include "platform/scene/Validation.h"

namespace platform {

class Content : public RefResolver {
public:
    struct Options {
        std::filesystem::path root;
        // False for the content check: assets are read but not woken.
        bool wakeAssets = true;
    };
    explicit Content(Options options);
    ~Content() override;

    static Content& Get();
    static bool Exists();

    const std::filesystem::path& root() const { return root_; }
    bool wakeAssets() const { return wakeAssets_; }
    const ProjectSettings& project() const { return project_; }

    // The file for a content path ("scenes/Main.json"); refuses absolute
    // paths and paths that leave the content folder.
    std::optional<std::filesystem::path> FilePath(std::string_view path, std::string& error) const;
    // Parsed once and cached; null with `error` set on failure. Files over
    // kMaxDocumentBytes are refused unread. A file that changed since another
    // Content parsed it is read again.
    const Json* Document(std::string_view path, std::string& error);
    // The same, held past this Content's life (the copy stays as it was read).
    std::shared_ptr<const Json> SharedDocument(std::string_view path, std::string& error);
    static constexpr std::uintmax_t kMaxDocumentBytes = 16u << 20;
    // Off: every Content parses its files again and resolves each path in
    // full, as before documents were shared (for the benchmarks' comparison).
    static void SetSharedLoading(bool on);

    // Reads the file from disk again, past this Content's copy, which stays
    // in use until Replace (the document cache still parses only what changed).
    std::shared_ptr<const Json> ReadAgain(std::string_view path, std::string& error);
    // Makes `document` this Content's copy of the file: a template loaded
    // from it builds from it from now on, and a loaded data asset reads its
    // fields from it again and is woken again. References to both stay valid.
    // Null: the copy is let go, so the file is read again when next asked
    // for (unless a loaded template or asset holds it, which keep theirs).
    void Replace(std::string_view path, std::shared_ptr<const Json> document);
    // This Content's copy of the file, null if it has not read it.
    std::shared_ptr<const Json> Held(std::string_view path) const;
    // A data asset read from `document` as LoadAsset reads it, but owned by
    // the caller and not woken (the content check of a changed file). Field
    // problems go to `problems`; null with `error` set when it is no asset.
    std::unique_ptr<DataAsset> ReadAsset(std::string_view path, const Json& document,
                                         ValidationReport& problems, std::string& error);

    // Data assets and templates by content path; loaded once per run.
    DataAsset* LoadAsset(std::string_view path, std::string& error);
    template <class T>
    T* LoadAsset(std::string_view path) {
        std::string error;
        return dynamic_cast<T*>(LoadAsset(path, error));
    }
    Template* LoadTemplate(std::string_view path, std::string& error);
    // Assets under resources/ by name (no folder, no extension).
    DataAsset* LoadResource(std::string_view name, std::string& error);

    // Resolves {"asset": path} and {"template": path}.
    Object* Resolve(const Json& ref, std::string& error) override;
    // The path names a regular file inside the content folder.
    bool CheckPath(std::string_view path, std::string& error) override;

    // Problems met while loading (each also written as an error line).
    const ValidationReport& problems() const { return problems_; }
    void Report(const ContentProblem& p);

    const std::map<std::string, std::unique_ptr<DataAsset>, std::less<>>& loadedAssets() const {
        return assets_;
    }

private:
    // A new, empty asset of the document's type, named after the file.
    std::unique_ptr<DataAsset> MakeAsset(const std::string& file, const Json& document,
                                         std::string& error);

    std::filesystem::path root_;
    std::filesystem::path canonicalRoot_;  // where links inside content/ must stay
    bool wakeAssets_;
    ProjectSettings project_;
    // Shared with the process-wide cache, hence const.
    std::map<std::string, std::shared_ptr<const Json>, std::less<>> documents_;
    std::map<std::string, std::unique_ptr<DataAsset>, std::less<>> assets_;
    std::map<std::string, std::unique_ptr<Template>, std::less<>> templates_;
    ValidationReport problems_;
};

// Resource lookup by name: content/resources/<name>.json.
struct Resources {
    template <class T>
    static T* Load(std::string_view name) {
        std::string error;
        return dynamic_cast<T*>(Content::Get().LoadResource(name, error));
    }
};

}  // namespace platform
