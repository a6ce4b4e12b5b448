#include "platform/scene/Content.h"

#include <cassert>
#include <fstream>
#include <sstream>

#include <fmt/format.h>

#include "platform/core/CallGuard.h"
#include "platform/core/JsonRead.h"
#include "platform/core/Log.h"
#include "platform/scene/Registry.h"

namespace platform {

namespace fs = std::filesystem;

namespace {
Content* g_content = nullptr;
}

Content::Content(Options options) : root_(std::move(options.root)), wakeAssets_(options.wakeAssets) {
    assert(!g_content && "only one Content at a time");
    g_content = this;
    std::string error;
    const Json* doc = Document("project.json", error);
    if (!doc) {
        Report({"project.json", "", "", error});
    } else {
        std::vector<FieldProblem> fieldProblems;
        project_.Load(*doc, fieldProblems);
        for (const auto& p : fieldProblems) Report({"project.json", "", p.field, p.message});
    }
    if (project_.layers.size() != 32) project_.layers.resize(32);
    project_.Apply();
}

Content::~Content() {
    if (g_content == this) g_content = nullptr;
}

Content& Content::Get() {
    assert(g_content && "no Content loaded");
    return *g_content;
}

bool Content::Exists() { return g_content != nullptr; }

void Content::Report(const ContentProblem& p) {
    problems_.Add(p);
    if (wakeAssets_) Log::Error(p.ToString());
}

std::optional<fs::path> Content::FilePath(std::string_view path, std::string& error) const {
    if (path.empty()) {
        error = "empty content path";
        return std::nullopt;
    }
    const fs::path rel(path);
    if (rel.is_absolute() || rel.has_root_name() || rel.has_root_directory()) {
        error = "the content path \"" + std::string(path) + "\" is absolute; paths are relative to content/";
        return std::nullopt;
    }
    const fs::path normal = rel.lexically_normal();
    if (normal.empty() || *normal.begin() == "..") {
        error = "the content path \"" + std::string(path) + "\" leaves the content folder";
        return std::nullopt;
    }
    fs::path full = root_ / normal;
    // A link inside content/ must not lead outside it either.
    std::error_code ec;
    const fs::path canonicalRoot = fs::weakly_canonical(root_, ec);
    const fs::path canonicalFull = fs::weakly_canonical(full, ec);
    if (!ec) {
        const auto mismatch = std::mismatch(canonicalRoot.begin(), canonicalRoot.end(),
                                            canonicalFull.begin(), canonicalFull.end());
        if (mismatch.first != canonicalRoot.end()) {
            error = "the content path \"" + std::string(path) + "\" leads outside the content folder";
            return std::nullopt;
        }
    }
    return full;
}

const Json* Content::Document(std::string_view path, std::string& error) {
    if (auto it = documents_.find(path); it != documents_.end()) return it->second.get();
    auto file = FilePath(path, error);
    if (!file) return nullptr;
    std::error_code ec;
    const std::uintmax_t size = fs::file_size(*file, ec);
    if (ec) {
        error = ec == std::errc::no_such_file_or_directory ? "no such content file"
                                                           : "cannot be read: " + ec.message();
        return nullptr;
    }
    if (size > kMaxDocumentBytes) {
        error = fmt::format("the file is {} bytes, more than the {} a content file may hold", size,
                            kMaxDocumentBytes);
        return nullptr;
    }
    std::ifstream in(*file, std::ios::binary);
    if (!in) {
        error = "cannot be opened";
        return nullptr;
    }
    std::stringstream text;
    text << in.rdbuf();
    std::optional<Json> parsed = ParseJson(text.str(), error);
    if (!parsed) return nullptr;
    const Json* raw = documents_.emplace(std::string(path), std::make_unique<Json>(std::move(*parsed)))
                          .first->second.get();
    return raw;
}

bool Content::CheckPath(std::string_view path, std::string& error) {
    const auto file = FilePath(path, error);
    if (!file) return false;
    std::error_code ec;
    if (!fs::is_regular_file(*file, ec)) {
        error = "no such content file: \"" + std::string(path) + "\"";
        return false;
    }
    return true;
}

DataAsset* Content::LoadAsset(std::string_view path, std::string& error) {
    if (auto it = assets_.find(path); it != assets_.end()) return it->second.get();
    const Json* doc = Document(path, error);
    if (!doc) return nullptr;
    const std::string file(path);
    if (!doc->is_object() || !doc->contains("type") || !(*doc)["type"].is_string()) {
        error = "a data asset needs a \"type\"";
        return nullptr;
    }
    const std::string type = (*doc)["type"].get<std::string>();
    const Registry::Entry* entry = Registry::Find(type);
    if (!entry || entry->kind != Registry::Kind::DataAsset) {
        error = "\"" + type + "\" is not a known data asset type";
        return nullptr;
    }
    auto object = entry->create();
    auto* asset = dynamic_cast<DataAsset*>(object.get());
    if (!asset) {
        error = "\"" + type + "\" is not a data asset";
        return nullptr;
    }
    object.release();
    asset->assetPath_ = file;
    asset->name = fs::path(file).stem().string();
    // Registered before its fields are read, so references may form cycles.
    assets_.emplace(file, std::unique_ptr<DataAsset>(asset));
    Fields fields = Fields::Reader(*doc, this);
    asset->Describe(fields);
    fields.CheckUnknownKeys({"type"});
    for (const auto& p : fields.problems()) Report({file, asset->name, p.field, p.message});
    if (wakeAssets_) CallGuarded(asset, "OnAwake", [asset] { asset->OnAwake(); });
    return asset;
}

Template* Content::LoadTemplate(std::string_view path, std::string& error) {
    if (auto it = templates_.find(path); it != templates_.end()) return it->second.get();
    const Json* doc = Document(path, error);
    if (!doc) return nullptr;
    if (!doc->is_object() || !doc->contains("objects") || !(*doc)["objects"].is_array()) {
        error = "a template needs an \"objects\" list";
        return nullptr;
    }
    auto t = std::make_unique<Template>(std::string(path), doc);
    Template* raw = t.get();
    templates_.emplace(std::string(path), std::move(t));
    return raw;
}

DataAsset* Content::LoadResource(std::string_view name, std::string& error) {
    if (name.find('/') != std::string_view::npos || name.find("..") != std::string_view::npos) {
        error = "a resource is named without a folder";
        return nullptr;
    }
    return LoadAsset("resources/" + std::string(name) + ".json", error);
}

Object* Content::Resolve(const Json& ref, std::string& error) {
    if (auto it = ref.find("asset"); it != ref.end() && it->is_string()) {
        DataAsset* a = LoadAsset(it->get<std::string>(), error);
        if (!a && !error.empty()) error = it->get<std::string>() + ": " + error;
        return a;
    }
    if (auto it = ref.find("template"); it != ref.end() && it->is_string()) {
        Template* t = LoadTemplate(it->get<std::string>(), error);
        if (!t && !error.empty()) error = it->get<std::string>() + ": " + error;
        return t;
    }
    if (ref.contains("ref")) {
        error = "object references are only valid inside a scene or template";
        return nullptr;
    }
    error = "expected {\"asset\": path}, {\"template\": path} or {\"ref\": id}";
    return nullptr;
}

}  // namespace platform
