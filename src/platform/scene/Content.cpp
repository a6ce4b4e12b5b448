/*
 * Turns content paths into parsed JSON, data assets and templates. A request runs through
 * FilePath, which keeps the path inside the root, then SharedDocument, which parses the file or
 * takes it from the process-wide DocumentCache, and then LoadAsset or LoadTemplate, which build an
 * object from the result. References in an asset's fields come back in through Resolve, so one
 * load can set off others. Each Content keeps its own documents, assets and templates by path, and
 * templates point into those documents, so a document may be let go only through Replace, which
 * checks who still uses it. One Content exists at a time, reached through Get.
 */
#include "platform/scene/Content.h"

#include <sys/stat.h>

#include <cassert>
#include <cerrno>
#include <ctime>
#include <fstream>
#include <mutex>
#include <sstream>
#include <unordered_map>

#include <fmt/format.h>

#include "platform/core/CallGuard.h"
#include "platform/core/JsonRead.h"
#include "platform/core/Log.h"
#include "platform/scene/Registry.h"

namespace platform {

namespace fs = std::filesystem;

namespace {
// Set by the constructor before it reads project.json, and cleared by the destructor.
Content* g_content = nullptr;
bool g_sharedLoading = true;

// Widened to 64 bits before multiplying, so the product does not depend on the width of time_t: 1
// s and 500 ns become 1'000'000'500.
int64_t Nanoseconds(const timespec& t) {
    return static_cast<int64_t>(t.tv_sec) * 1'000'000'000 + t.tv_nsec;
}

// What a file looked like when it was read: a change to it shows in one of these.
struct FileStamp {
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    int64_t modified = 0;  // ns
    int64_t changed = 0;   // ns, status change: also moves on a rename over the file
    explicit FileStamp(const struct stat& st)
        : device(st.st_dev),
          inode(st.st_ino),
          size(st.st_size),
          modified(Nanoseconds(st.st_mtim)),
          changed(Nanoseconds(st.st_ctim)) {}
    // Compares all five members, so a file put in place of another differs by its inode even when
    // size and times agree.
    bool operator==(const FileStamp&) const = default;
};

// Every play of verify-levels (and every test runtime) starts a Content over
// the same files; parsing them is the cost, so parsed documents are kept here
// for the whole process. The text is kept too: a file written in the same
// clock tick as it was read may keep its stamp, and is then compared.
class DocumentCache {
public:
    static DocumentCache& Get() {
        static DocumentCache cache;
        return cache;
    }

    // `sameText(cached)` answers whether the file (stamped `stamp` at
    // `readAt`) now holds `cached`.
    template <class SameText>
    std::shared_ptr<const Json> Find(const std::string& file, const FileStamp& stamp,
                                     int64_t readAt, const SameText& sameText) {
        // Held while `sameText` runs too, and that may read the file: other threads' lookups wait
        // until the comparison is done.
        std::lock_guard lock(mutex_);
        const auto it = entries_.find(file);
        if (it == entries_.end()) return nullptr;
        Entry& e = it->second;
        // Timestamps move in coarse ticks: a write within a tick or so of the
        // read may have left the stamp as it was, so only a file already old
        // when it was read is trusted by its stamp alone.
        const bool settled =
            e.stamp.modified + kTrustAfter < e.readAt && e.stamp.changed + kTrustAfter < e.readAt;
        // Both the stamp and its age count. With the cached read at 10 s, a file last touched at 7
        // s is settled (7 + 2 < 10) and an equal stamp is enough; one touched at 9 s is not (9 + 2
        // > 10), and its text is compared even when the stamps are equal.
        if (e.stamp == stamp && settled) return e.json;
        if (!sameText(e.text)) return nullptr;
        // The same text written again.
        e.stamp = stamp;
        // Moving the read time on lets the entry settle: once a comparison is made more than two
        // seconds after the last change, later lookups with the same stamp need no text.
        e.readAt = readAt;
        return e.json;
    }

    void Store(const std::string& file, const FileStamp& stamp, int64_t readAt, std::string text,
               std::shared_ptr<const Json> json) {
        std::lock_guard lock(mutex_);
        // An older entry for the file is replaced here, but a Content that already holds its
        // document shares ownership and keeps it unchanged.
        entries_.insert_or_assign(file, Entry{stamp, readAt, std::move(text), std::move(json)});
    }

private:
    static constexpr int64_t kTrustAfter = 2'000'000'000;  // ns
    // One parsed file: the text and the document made from it belong together, and `stamp` and
    // `readAt` describe the latest read that gave that text.
    struct Entry {
        FileStamp stamp;
        int64_t readAt;  // wall clock ns, taken before the file was read
        std::string text;
        std::shared_ptr<const Json> json;
    };
    std::mutex mutex_;
    std::unordered_map<std::string, Entry> entries_;
};

// False when every name of `relative` below `root` is there and none is a link.
bool MayHoldLink(const fs::path& root, const fs::path& relative) {
    // Walks down from the root one name at a time. A name that cannot be looked at also answers
    // true, which sends the caller to the full resolution instead of the short way.
    fs::path at = root;
    for (const fs::path& name : relative) {
        at /= name;
        struct stat st {};
        // lstat looks at the link itself; stat would follow it and S_ISLNK would never hold.
        if (::lstat(at.c_str(), &st) != 0 || S_ISLNK(st.st_mode)) return true;
    }
    return false;
}

// The realtime clock, because the result is compared with file times, which are wall clock times
// as well.
int64_t WallNow() {
    timespec t{};
    ::clock_gettime(CLOCK_REALTIME, &t);
    return Nanoseconds(t);
}
}  // namespace

Content::Content(Options options)
    : root_(std::move(options.root)), wakeAssets_(options.wakeAssets) {
    assert(!g_content && "only one Content at a time");
    std::error_code ec;
    // Must be set before the first Document call below, since FilePath compares resolved paths
    // with it.
    canonicalRoot_ = fs::weakly_canonical(root_, ec);
    g_content = this;
    std::string error;
    const Json* doc = Document("project.json", error);
    // A missing or damaged project.json is reported and does not stop construction: the settings
    // then keep their defaults and are applied all the same.
    if (!doc) {
        Report({"project.json", "", "", error});
    } else {
        std::vector<FieldProblem> fieldProblems;
        project_.Load(*doc, fieldProblems);
        for (const auto& p : fieldProblems)
            Report({"project.json", "", p.field, p.message});
    }
    // Apply thus meets exactly 32 layers, whether the file listed fewer, more or none.
    if (project_.layers.size() != 32) project_.layers.resize(32);
    project_.Apply();
}

Content::~Content() {
    // Clears the pointer only if it still names this object, so that another Content's
    // registration is left alone.
    if (g_content == this) g_content = nullptr;
}

Content& Content::Get() {
    assert(g_content && "no Content loaded");
    return *g_content;
}

bool Content::Exists() {
    return g_content != nullptr;
}

void Content::SetSharedLoading(bool on) {
    g_sharedLoading = on;
}

// The report collects every problem; the error line is written only when assets are woken, so the
// content check gathers its problems silently.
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
        error = "the content path \"" + std::string(path) +
                "\" is absolute; paths are relative to content/";
        return std::nullopt;
    }
    // Folds "." and ".." by text alone, without touching the disk: "a/../b.json" becomes "b.json",
    // while "a/../../b.json" becomes "../b.json" and is refused for its first name.
    const fs::path normal = rel.lexically_normal();
    if (normal.empty() || *normal.begin() == "..") {
        error = "the content path \"" + std::string(path) + "\" leaves the content folder";
        return std::nullopt;
    }
    fs::path full = root_ / normal;
    // A link inside content/ must not lead outside it either. Most paths hold
    // none: looking at each name below the root is a few calls, where resolving
    // the whole path costs one for every folder above it too.
    if (g_sharedLoading && !MayHoldLink(root_, normal)) return full;
    std::error_code ec;
    // The weak form also takes a path whose last names do not exist, so a missing file passes here
    // and the caller can say that it is missing.
    const fs::path canonicalFull = fs::weakly_canonical(full, ec);
    if (!ec) {
        // Compared name by name, not as text: with the root at /x/content, the path
        // /x/content2/a.json stops at the last name and is refused, although its text begins the
        // same way.
        const auto mismatch = std::mismatch(canonicalRoot_.begin(), canonicalRoot_.end(),
                                            canonicalFull.begin(), canonicalFull.end());
        if (mismatch.first != canonicalRoot_.end()) {
            error =
                "the content path \"" + std::string(path) + "\" leads outside the content folder";
            return std::nullopt;
        }
    }
    return full;
}

const Json* Content::Document(std::string_view path, std::string& error) {
    // The bare pointer outlives the temporary because documents_ holds a share. It stays good
    // until Replace changes or drops that entry.
    return SharedDocument(path, error).get();
}

std::shared_ptr<const Json> Content::SharedDocument(std::string_view path, std::string& error) {
    // Looked up by the path as the caller spelled it. Two spellings of one file get two entries
    // here, but the process-wide cache is keyed by the normalized path, so with shared loading on
    // they still share one parse.
    if (auto it = documents_.find(path); it != documents_.end()) return it->second;
    auto file = FilePath(path, error);
    if (!file) return nullptr;
    const int64_t readAt = WallNow();  // before the stamp: the text is never older than it
    struct stat st {};
    const bool found = ::stat(file->c_str(), &st) == 0;
    if (!found || !S_ISREG(st.st_mode)) {
        // The words std::filesystem::file_size would have given.
        const int code = !found ? errno : S_ISDIR(st.st_mode) ? EISDIR : ENOTSUP;
        error = code == ENOENT ? "no such content file"
                               : "cannot be read: " + std::generic_category().message(code);
        return nullptr;
    }
    const auto size = static_cast<std::uintmax_t>(st.st_size);
    // Checked on the stat result, before the file is opened. A file of exactly 16 << 20 =
    // 16'777'216 bytes is still accepted.
    if (size > kMaxDocumentBytes) {
        error = fmt::format("the file is {} bytes, more than the {} a content file may hold", size,
                            kMaxDocumentBytes);
        return nullptr;
    }
    const std::string key = file->string();
    const FileStamp stamp(st);
    // Read at most once, whether to compare or to parse.
    std::optional<std::string> text;
    const auto read = [&]() -> bool {
        if (text) return true;
        std::ifstream in(*file, std::ios::binary);
        // During a comparison a failed open counts as different text; the lookup then finds
        // nothing and the read below tries again and sets the error.
        if (!in) return false;
        std::stringstream all;
        all << in.rdbuf();
        text = std::move(all).str();
        return true;
    };
    std::shared_ptr<const Json> json;
    if (g_sharedLoading)
        json = DocumentCache::Get().Find(key, stamp, readAt, [&](const std::string& cached) {
            // Compares the whole text, and whatever was read stays in `text`, so a mismatch goes
            // on to parsing without a second read.
            return read() && *text == cached;
        });
    if (!json) {
        if (!read()) {
            error = "cannot be opened";
            return nullptr;
        }
        std::optional<Json> parsed = ParseJson(*text, error);
        if (!parsed) return nullptr;
        json = std::make_shared<const Json>(std::move(*parsed));
        // The text is moved away only after parsing, its last use here.
        if (g_sharedLoading) DocumentCache::Get().Store(key, stamp, readAt, std::move(*text), json);
    }
    // Only successes are kept: after a failure the next request for the path tries the file again.
    return documents_.emplace(std::string(path), std::move(json)).first->second;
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

// Builds the object but reads none of its fields; LoadAsset and ReadAsset do that afterwards, each
// with its own ownership and reporting.
std::unique_ptr<DataAsset> Content::MakeAsset(const std::string& file, const Json& document,
                                              std::string& error) {
    // The order matters: "type" is looked at only once the document is known to be an object that
    // has it.
    if (!document.is_object() || !document.contains("type") || !document["type"].is_string()) {
        error = "a data asset needs a \"type\"";
        return nullptr;
    }
    const std::string type = document["type"].get<std::string>();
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
    // `object` gives up ownership only after the cast has succeeded; on the failure path above it
    // still destroys what was created.
    object.release();
    asset->assetPath_ = file;
    // The file name without folder and extension: "resources/Gold.json" gives "Gold".
    asset->name = fs::path(file).stem().string();
    return std::unique_ptr<DataAsset>(asset);
}

DataAsset* Content::LoadAsset(std::string_view path, std::string& error) {
    // In a reference cycle this can return an asset whose own fields are still being read further
    // up the call stack.
    if (auto it = assets_.find(path); it != assets_.end()) return it->second.get();
    const Json* doc = Document(path, error);
    if (!doc) return nullptr;
    const std::string file(path);
    std::unique_ptr<DataAsset> made = MakeAsset(file, *doc, error);
    if (!made) return nullptr;
    DataAsset* asset = made.get();
    // Registered before its fields are read, so references may form cycles.
    assets_.emplace(file, std::move(made));
    // Passing `this` as the resolver is what lets references in the fields load other assets and
    // templates.
    Fields fields = Fields::Reader(*doc, this);
    asset->Describe(fields);
    fields.CheckUnknownKeys({"type"});
    // Field problems are reported but do not fail the load: the asset is still woken and returned.
    for (const auto& p : fields.problems())
        Report({file, asset->name, p.field, p.message});
    // Runs after all fields are read, so OnAwake sees the loaded values. A cached asset returns
    // earlier and is not woken again.
    if (wakeAssets_) CallGuarded(asset, "OnAwake", [asset] { asset->OnAwake(); });
    return asset;
}

std::unique_ptr<DataAsset> Content::ReadAsset(std::string_view path, const Json& document,
                                              ValidationReport& problems, std::string& error) {
    const std::string file(path);
    std::unique_ptr<DataAsset> asset = MakeAsset(file, document, error);
    if (!asset) return nullptr;
    // The asset itself never enters assets_, but references in its fields are resolved through
    // this Content.
    Fields fields = Fields::Reader(document, this);
    asset->Describe(fields);
    fields.CheckUnknownKeys({"type"});
    for (const auto& p : fields.problems())
        problems.Add({file, asset->name, p.field, p.message});
    return asset;
}

std::shared_ptr<const Json> Content::ReadAgain(std::string_view path, std::string& error) {
    std::shared_ptr<const Json> kept;
    if (auto it = documents_.find(path); it != documents_.end()) {
        // Taken out first, or SharedDocument would answer from documents_ without looking at the
        // disk. Holding the share in `kept` keeps pointers into the old document good meanwhile.
        kept = std::move(it->second);
        documents_.erase(it);
    }
    std::shared_ptr<const Json> fresh = SharedDocument(path, error);
    // SharedDocument has just stored the fresh copy under this path; it is removed so that the old
    // one can go back, and the caller alone decides on Replace. If the read failed there is
    // nothing to remove, and the old copy is still restored.
    if (fresh) documents_.erase(documents_.find(path));
    if (kept) documents_.emplace(std::string(path), std::move(kept));
    return fresh;
}

std::shared_ptr<const Json> Content::Held(std::string_view path) const {
    auto it = documents_.find(path);
    return it != documents_.end() ? it->second : nullptr;
}

void Content::Replace(std::string_view path, std::shared_ptr<const Json> document) {
    if (!document) {
        // A template has a bare pointer into its document, so dropping the entry could leave it
        // dangling.
        if (!templates_.contains(path) && !assets_.contains(path))
            if (auto it = documents_.find(path); it != documents_.end()) documents_.erase(it);
        return;
    }
    const std::string file(path);
    // May free the previous document, so a template on this path is pointed at the new one
    // straight after. The map's share keeps that pointer good once the argument is gone.
    documents_.insert_or_assign(file, document);
    if (auto it = templates_.find(path); it != templates_.end())
        it->second->document_ = document.get();
    if (auto it = assets_.find(path); it != assets_.end()) {
        // The same object reads its fields again instead of being rebuilt, which is why pointers
        // others hold to it stay good.
        DataAsset* asset = it->second.get();
        Fields fields = Fields::Reader(*document, this);
        asset->Describe(fields);
        fields.CheckUnknownKeys({"type"});
        for (const auto& p : fields.problems())
            Report({file, asset->name, p.field, p.message});
        if (wakeAssets_) CallGuarded(asset, "OnAwake", [asset] { asset->OnAwake(); });
    }
}

Template* Content::LoadTemplate(std::string_view path, std::string& error) {
    if (auto it = templates_.find(path); it != templates_.end()) return it->second.get();
    const Json* doc = Document(path, error);
    if (!doc) return nullptr;
    // Checked before anything is cached in templates_, so a document of the wrong shape leaves no
    // template behind.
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
    // Keeps the lookup directly inside resources/. Two dots are refused anywhere, so "a..b" is no
    // resource name either.
    if (name.find('/') != std::string_view::npos || name.find("..") != std::string_view::npos) {
        error = "a resource is named without a folder";
        return nullptr;
    }
    return LoadAsset("resources/" + std::string(name) + ".json", error);
}

Object* Content::Resolve(const Json& ref, std::string& error) {
    // "asset" is tried before "template", so it wins if both are given. A key whose value is not a
    // string is passed over and ends at the message at the bottom.
    if (auto it = ref.find("asset"); it != ref.end() && it->is_string()) {
        DataAsset* a = LoadAsset(it->get<std::string>(), error);
        // Puts the referenced path in front, so the message names the file that failed and not
        // only the reason: "items/a.json: no such content file".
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
