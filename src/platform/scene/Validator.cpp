/*
 * Checks content by loading it the way the game would and gathering what goes wrong. The folder a
 * file lies in picks its check: assets are read and validated, templates and scenes are built into
 * objects in the world, checked and destroyed, and other JSON just has to load. ValidateContent
 * walks the whole content root, while ValidateDocument runs the same checks on one document in
 * memory.
 */
#include "platform/scene/Validator.h"

#include <algorithm>
#include <filesystem>

#include "platform/scene/SceneBuilder.h"

namespace platform {

namespace fs = std::filesystem;

namespace {

// Sorted because directory iteration has no fixed order, so reports come out the same on each run.
// Paths are relative with forward slashes, which the folder prefixes below rely on.
std::vector<std::string> ContentFiles(const fs::path& root) {
    std::vector<std::string> files;
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(root, ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
        if (it->is_regular_file() && it->path().extension() == ".json")
            files.push_back(fs::relative(it->path(), root).generic_string());
    }
    std::sort(files.begin(), files.end());
    return files;
}

// A function-local static is built on first use, so rules can be added from static initialisers of
// other files in whatever order those run.
std::vector<TreeCheck>& TreeChecks() {
    static std::vector<TreeCheck> checks;
    return checks;
}

bool Under(const std::string& file, std::string_view folder) {
    return file.starts_with(folder);
}

bool IsAsset(const std::string& file) {
    return Under(file, "assets/") || Under(file, "resources/") || Under(file, "materials/");
}

bool IsTree(const std::string& file) {
    return Under(file, "templates/") || Under(file, "scenes/");
}

void CheckTree(Content& content, World& world, const std::string& file, const Json& doc,
               ValidationReport& report) {
    SceneBuilder builder(content, world, file, 0, report);
    std::vector<SceneObject*> roots = builder.Build(doc);
    if (Under(file, "templates/") && roots.size() != 1)
        report.Add(
            {file, "", "objects",
             "a template needs exactly one root object, it has " + std::to_string(roots.size())});
    // A device is wired (its targets, its doors) by the level that places it,
    // so its own checks run there, on the placed instance.
    if (!Under(file, "templates/devices/")) {
        builder.ValidateObjects();
        for (TreeCheck check : TreeChecks())
            check(roots, builder, report);
    }
    // The objects were built just for the check and must be gone before the next file is built in
    // the same world.
    for (SceneObject* r : roots)
        world.DestroyImmediate(r);
}

// The separate report keeps the caller's file and object context unchanged; the candidate flag is
// carried over because Validate acts on it.
void CheckAsset(DataAsset& asset, const std::string& file, ValidationReport& report) {
    ValidationReport local;
    local.SetContext(file, asset.name);
    local.SetCandidate(report.candidate());
    asset.Validate(local);
    report.Append(local);
}

}  // namespace

// The result lets a static variable's initialiser make the call. A null check is dropped.
bool AddTreeCheck(TreeCheck check) {
    if (check) TreeChecks().push_back(check);
    return true;
}

ValidationReport ValidateContent(Content& content, World& world) {
    ValidationReport report;
    for (const std::string& file : ContentFiles(content.root())) {
        if (file == "project.json") continue;  // read when the content was opened
        std::string error;
        if (IsAsset(file)) {
            DataAsset* asset = content.LoadAsset(file, error);
            if (!asset) {
                report.Add({file, "", "", error});
                continue;
            }
            CheckAsset(*asset, file, report);
        } else if (IsTree(file)) {
            const Json* doc = content.Document(file, error);
            if (!doc)
                report.Add({file, "", "", error});
            else
                CheckTree(content, world, file, *doc, report);
        } else if (!content.Document(file, error)) {
            report.Add({file, "", "", error});
        }
    }
    // Problems met while reading assets and templates on the way.
    ValidationReport all;
    // Read after the loop, since loading the files adds to the content's own problems.
    all.Append(content.problems());
    all.Append(report);
    return all;
}

// A file outside the asset and tree folders gets an empty report.
ValidationReport ValidateDocument(Content& content, World& world, const std::string& file,
                                  const Json& document) {
    ValidationReport report;
    report.SetCandidate(true);
    if (IsAsset(file)) {
        std::string error;
        std::unique_ptr<DataAsset> asset = content.ReadAsset(file, document, report, error);
        if (!asset)
            report.Add({file, "", "", error});
        else
            CheckAsset(*asset, file, report);
    } else if (IsTree(file)) {
        CheckTree(content, world, file, document, report);
    }
    return report;
}

}  // namespace platform
