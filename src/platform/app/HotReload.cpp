#include "platform/app/HotReload.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "platform/app/Runtime.h"
#include "platform/core/Log.h"
#include "platform/core/Screen.h"
#include "platform/core/StaticState.h"
#include "platform/core/Time.h"
#include "platform/scene/Validator.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Gui.h"

namespace platform {

namespace {

Ref<HotReload> g_current;
StaticReset s_reset{[] { g_current.reset(); }};

bool IsJson(const std::string& path) {
    return path.ends_with(".json");
}

// Files whose change shows only once the scene is built again; the rest
// (solutions, say) are read afresh by whoever reads them next.
bool ShapesScenes(const std::string& path) {
    for (const char* folder : {"templates/", "scenes/", "assets/", "resources/", "materials/"})
        if (path.starts_with(folder)) return true;
    return false;
}

bool IsTemplate(const std::string& path) {
    return path.starts_with("templates/") && IsJson(path);
}

// Every template the document places, anywhere in its objects.
void Placed(const Json& j, std::set<std::string>& templates) {
    if (j.is_object()) {
        if (auto t = j.find("template"); t != j.end() && t->is_string())
            templates.insert(t->get<std::string>());
        for (const Json& v : j)
            Placed(v, templates);
    } else if (j.is_array()) {
        for (const Json& v : j)
            Placed(v, templates);
    }
}

std::string Line(const ContentProblem& p) {
    // A file that does not parse has no object or field to name.
    if (p.object.empty() && p.field.empty()) return p.file + ": " + p.message;
    return p.ToString();
}

// Breaks `line` into pieces of at most `width` characters, after a space,
// or after a '/' or '.' of a long path, where one is near. The pieces put
// together again are the line.
void Wrap(const std::string& line, size_t width, std::vector<std::string>& out) {
    std::string_view rest = line;
    while (rest.size() > width) {
        size_t cut = rest.find_last_of(" /.", width - 1);
        cut = cut == std::string_view::npos || cut < width / 2 ? width : cut + 1;
        out.emplace_back(rest.substr(0, cut));
        rest.remove_prefix(cut);
    }
    out.emplace_back(rest);
}

// The GUI has no text measure headless; DejaVu Sans averages about this
// much of the font size per character of these lines.
constexpr float kCharacterWidth = 0.5f;
// Sizes on the 1080×1920 reference screen.
constexpr float kReferenceFontSize = 30;
constexpr float kReferenceMargin = 24;

}  // namespace

HotReload* HotReload::Install(Runtime& runtime) {
    SceneObject* holder = runtime.world().Spawn("HotReload");
    runtime.world().KeepAcrossLoads(holder);
    auto* hot = holder->AddComponent<HotReload>();
    hot->watcher_ = std::make_unique<ContentWatcher>(runtime.content().root());
    g_current = hot;
    return hot;
}

HotReload* HotReload::Current() {
    return g_current.get();
}

std::function<void()>& HotReload::RestartHook() {
    static std::function<void()> hook;
    return hook;
}

void HotReload::Update() {
    if (!watcher_) return;
    const std::vector<ContentChange> changes =
        watcher_->PollEvery(Time::unscaledTime, kPollSeconds);
    if (changes.empty()) return;
    onChanges.Invoke(changes);
    if (restartOnChange) Apply(changes);
}

bool HotReload::Check(const std::string& path, std::vector<std::string>& lines) {
    Content& content = Content::Get();
    std::string error;
    std::shared_ptr<const Json> doc = content.ReadAgain(path, error);
    if (!doc) {
        lines.push_back(Line({path, "", "", error}));
        return false;
    }
    const ValidationReport report = ValidateDocument(content, World::Get(), path, *doc);
    for (const ContentProblem& p : report.problems())
        lines.push_back(Line(p));
    if (!report.empty()) return false;
    ready_[path] = std::move(doc);
    return true;
}

bool HotReload::CheckPlacings(std::vector<std::string>& lines) {
    Content& content = Content::Get();
    std::set<std::string> changed;
    for (const auto& [path, doc] : ready_)
        if (IsTemplate(path)) changed.insert(path);
    if (changed.empty()) return true;
    // Those that place a changed template, and those that place them, on.
    // A file waiting to be swapped in is looked at in its new version.
    const auto version = [&](const std::string& file) -> std::shared_ptr<const Json> {
        if (auto r = ready_.find(file); r != ready_.end()) return r->second;
        std::string error;
        return content.SharedDocument(file, error);
    };
    // What each file places, looked at again only when its document is new.
    const auto places = [&](const std::string& file) -> const std::set<std::string>& {
        std::shared_ptr<const Json> doc = version(file);
        Placings& p = placings_[file];
        if (p.document != doc) {
            p.document = std::move(doc);
            p.templates.clear();
            if (p.document) Placed(*p.document, p.templates);
        }
        return p.templates;
    };
    std::vector<std::string> placing;
    std::set<std::string> placed = changed;
    // The files built as trees, as the watcher last saw the folder.
    std::vector<std::string> files;
    for (const char* folder : {"templates/", "scenes/"})
        for (std::string& file : watcher_->FilesUnder(folder))
            if (IsJson(file)) files.push_back(std::move(file));
    for (bool found = true; found;) {
        found = false;
        for (const std::string& file : files) {
            if (placed.contains(file)) continue;
            const std::set<std::string>& uses = places(file);
            if (std::none_of(uses.begin(), uses.end(),
                             [&](const std::string& t) { return placed.contains(t); }))
                continue;
            placing.push_back(file);
            placed.insert(file);
            found = true;
        }
    }
    if (placing.empty()) return true;
    std::vector<std::pair<std::string, std::shared_ptr<const Json>>> before;
    for (const std::string& path : changed) {
        before.emplace_back(path, content.Held(path));  // null: not read yet, and let go again
        content.Replace(path, ready_.at(path));
    }
    bool good = true;
    for (const std::string& file : placing) {
        const std::shared_ptr<const Json> doc = version(file);
        if (!doc) continue;
        const ValidationReport report = ValidateDocument(content, World::Get(), file, *doc);
        for (const ContentProblem& p : report.problems())
            lines.push_back(Line(p) + " (with the changed " + *changed.begin() +
                            (changed.size() > 1 ? " and others)" : ")"));
        good = good && report.empty();
    }
    for (auto& [path, doc] : before)
        content.Replace(path, std::move(doc));
    return good;
}

void HotReload::Apply(const std::vector<ContentChange>& changes) {
    for (const ContentChange& c : changes) {
        if (!IsJson(c.path)) continue;
        if (c.kind == ContentChange::Kind::Removed) {
            // What was read stays in use; a file that names it is checked when it changes.
            Log::Info("{} was removed; the game keeps the copy it read", c.path);
            waiting_.erase(c.path);
            ready_.erase(c.path);
            continue;
        }
        if (c.path == "project.json") {
            Log::Info(
                "project.json changed: it is read at start-up, so restart the game to use it");
            continue;
        }
        waiting_.insert(c.path);
        ready_.erase(c.path);
    }
    if (waiting_.empty()) {
        problems_.clear();
        return;
    }
    std::vector<std::string> lines;
    bool good = true;
    for (const std::string& path : waiting_)
        if (!ready_.contains(path)) good = Check(path, lines) && good;
    if (good) good = CheckPlacings(lines);
    if (!good) {
        for (const std::string& line : lines)
            if (logged_.insert(line).second) Log::Error("Not reloaded: {}", line);
        problems_ = std::move(lines);
        return;
    }
    bool restart = false;
    for (auto& [path, doc] : ready_) {
        Content::Get().Replace(path, std::move(doc));
        restart = restart || ShapesScenes(path);
        Log::Info("Reloaded {}", path);
    }
    ready_.clear();
    waiting_.clear();
    problems_.clear();
    logged_.clear();
    if (restart) Restart();
}

void HotReload::Restart() {
    ++restarts_;
    if (const std::function<void()>& hook = RestartHook())
        hook();
    else
        SceneManager::Get().Load(SceneManager::Get().activeName(), true);
}

void HotReload::OnGUI() {
    if (problems_.empty()) return;
    const float scale = ui::Canvas::ScaleFor({1080, 1920}, 0.5f, Screen::width, Screen::height);
    GuiStyle style;
    style.fontSize = std::max(1, static_cast<int>(std::lround(kReferenceFontSize * scale)));
    style.padding = style.fontSize / 2;
    style.normal.textColor = {1, 1, 1, 1};
    style.normal.background = {0.7f, 0.05f, 0.05f, 0.9f};
    style.rounding = style.fontSize / 4.0f;
    const float margin = kReferenceMargin * scale;
    const float width = static_cast<float>(Screen::width) - 2 * margin;
    const size_t columns = static_cast<size_t>(
        std::max(20.0f, (width - 2 * style.padding) / (kCharacterWidth * style.fontSize)));
    std::vector<std::string> lines{"Content not reloaded: fix and save again"};
    for (const std::string& problem : problems_)
        Wrap(problem, columns, lines);
    std::string text;
    for (const std::string& line : lines)
        text += (text.empty() ? "" : "\n") + line;
    const float lineHeight = style.fontSize * 1.25f;
    const float height = lineHeight * static_cast<float>(lines.size()) + 2 * style.padding;
    Gui::Box(Rect{margin, margin, width, height}, text, style);
}

}  // namespace platform
