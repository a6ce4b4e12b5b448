/*
 * Edits a level document inside the running game and play-tests it there. The document is the
 * source: Do, Undo and Redo change it, then Rebuild throws the view's objects away and builds new
 * ones from plain_, a copy in the runtime's JSON type that template_ also hands to the game.
 * objects_ and boxes_ describe that view and are emptied with it by DestroyView. Start must
 * succeed before Frame is of use: it puts the document in the place of a catalogue entry and waits
 * for the level. Frame then runs once a frame and moves the session from Editing through Loading,
 * Playing and Returning back to Editing.
 */
#include "editor/EditorSession.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "apps/ads/adsview/GUIView.h"
#include "game/GameManager.h"
#include "game/PlayerData.h"
#include "levels/GameLevel.h"
#include "levels/GameSettings.h"
#include "levels/LevelInfoSO.h"
#include "levels/LoaderManager.h"
#include "levels/SolutionRecorder.h"
#include "levels/VerifyLevels.h"
#include "obstacles/ObstacleContracts.h"
#include "platform/app/HotReload.h"
#include "platform/app/Runtime.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Screen.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/physics/BoxCollider.h"
#include "platform/render/Camera.h"
#include "platform/render/Renderer.h"
#include "platform/scene/ContentFormat.h"
#include "platform/scene/Registry.h"
#include "platform/scene/SceneBuilder.h"
#include "platform/services/HouseAdPresenter.h"
#include "platform/storage/JsonFile.h"
#include "platform/ui/Canvas.h"
#include "player/GameCore.h"
#include "ui/FPSDisplay.h"

namespace editor {

namespace {

using platform::Vector2;
using platform::Vector3;

// Frames the game may take to show the level and place the player.
constexpr int kMaxPlacingFrames = 60 * 20;
// Frames the game shows the placed level before going back to editing.
constexpr int kReturnFrames = 60;
// A thing without anything drawn (a start point) is picked within this.
constexpr float kPointHalfSize = 0.2f;

// Resolves the catalogue entry's template to the editor's own.
class OwnTemplate : public platform::RefResolver {
public:
    explicit OwnTemplate(platform::Template* t) : t_(t) {}
    // The reference's own text is ignored, so this fits just a record whose one reference is meant
    // to be the edited level.
    platform::Object* Resolve(const platform::Json&, std::string&) override { return t_; }
    bool CheckPath(std::string_view, std::string&) override { return true; }

private:
    // Not owned: the session keeps the template, and the resolver lives on the stack of Start.
    platform::Template* t_;
};

// Projects p on the line through a and b and clamps the result to the segment's ends. With a =
// (0,0), b = (10,0) and p = (13,4), t is 1.3, clamped to 1, and the distance is 5. The 1e-6 keeps
// a segment of no length from dividing by zero.
float DistanceToSegment(Vector2 p, Vector2 a, Vector2 b) {
    const Vector2 ab = b - a;
    const float t = std::clamp(glm::dot(p - a, ab) / std::max(glm::dot(ab, ab), 1e-6f), 0.0f, 1.0f);
    return glm::length(p - (a + ab * t));
}

// The activation target lists of the registered components, by what their
// Describe says: a list of references whose name speaks of targets.
bool IsTargetList(const platform::FieldInfo& info) {
    // A list of plain numbers or of records does not count, whatever its name. Links() reads the
    // same lists from the document by name alone, so a change to the name test belongs in both.
    return info.kind == platform::FieldKind::List && info.items.size() == 1 &&
           info.items[0].kind == platform::FieldKind::Reference &&
           (info.name.find("Targets") != std::string::npos ||
            info.name.find("targets") != std::string::npos);
}

}  // namespace

// A step of zero or less switches snapping off. Snap(1.3, 0.5) rounds 2.6 to 3 and gives 1.5; a
// half rounds away from zero, so 0.25 gives 0.5 and -0.25 gives -0.5.
float Snap(float v, float step) {
    return step > 0 ? std::round(v / step) * step : v;
}

EditorSession::EditorSession(platform::Runtime& runtime, std::string file, LevelDocument document,
                             int carrier)
    : runtime_(runtime), file_(std::move(file)), document_(std::move(document)), carrier_(carrier) {
    // The text round trip turns the document's ordered JSON into the runtime's type. template_ is
    // given the address of plain_, so later refreshes assign to plain_ in place.
    plain_ = platform::Json::parse(document_.json().dump());
    template_ = std::make_unique<platform::Template>(file_, &plain_);
}

// The recorder, the change listener and the restart hook reach into this session or its runtime,
// so they are taken off before the members go. The hook is put back even if the hot reload itself
// is gone by then.
EditorSession::~EditorSession() {
    if (recorder_) recorder_->Detach();
    if (watching_) {
        if (platform::HotReload* hot = platform::HotReload::Current())
            hot->onChanges.RemoveAll(this);
        platform::HotReload::RestartHook() = previousRestart_;
    }
}

// Each failure leaves its reason in status_. The settings and the catalogue entry are changed
// before the runtime starts, because the first scene is to find them already pointing at the
// document.
bool EditorSession::Start() {
    auto& content = runtime_.content();
    auto* settings = content.LoadAsset<GameSettings>("assets/GameSettings.json");
    auto* loader = content.LoadAsset<core::loading::LoaderManager>("assets/LoaderManager.json");
    LevelInfoSO* info = loader ? loader->GetLevelInfo(carrier_) : nullptr;
    if (!settings || !info) {
        status_ = "the game settings or the level catalogue are missing";
        return false;
    }
    settings->isTestingMode = true;
    settings->indexTestLevel = carrier_;
    // The catalogue entry plays the document, saved or not.
    OwnTemplate resolver(template_.get());
    // The file name in this record just fills the place of a reference: the resolver answers with
    // template_, which holds the document in memory.
    platform::ReadRecord(platform::Json{{"_levelPrefab", {{"template", file_}}}}, *info, &resolver);
    if (!runtime_.Start()) {
        status_ = "the first scene did not load";
        return false;
    }
    // Gives up after 1200 frames, which is 20 seconds at 60 frames a second.
    if (!runtime_.RunUntil([this] { return LevelPlaced(); }, kMaxPlacingFrames)) {
        status_ = "the level never arrived";
        return false;
    }
    // The check comes after EnterEditing because it is also given the world, which by then holds
    // the rebuilt view.
    EnterEditing();
    CheckProblems();
    return true;
}

// Start, Loading and Returning all wait for this. Both parts are needed: a player without a level,
// or a level without its player, is still on the way.
bool EditorSession::LevelPlaced() const {
    return levels::PlayerPlaced() && PlayerData::currentLevel;
}

void EditorSession::ReloadGame() {
    // From the first scene with the game's play state fresh, as a run starts.
    // A placed level outlives scene loads; the game would take the old one up.
    DestroyView();
    for (auto* level : runtime_.world().FindObjectsOfType<core::level::GameLevel>(true))
        runtime_.world().DestroyImmediate(level->gameObject());
    // The play state is static and survives a scene load, so it is cleared before the first scene
    // is loaded again.
    GameManager::Reset();
    PlayerData::Reset();
    // Editing holds the time scale at 0; left there, the reloaded game would stand still.
    platform::Time::timeScale = 1;
    runtime_.RestartFixedSteps();
    runtime_.scenes().Load(runtime_.content().project().firstScene, false);
    // Loading and Returning count their frames from this reload.
    phaseFrames_ = 0;
    placedFrames_ = 0;
}

void EditorSession::EnterEditing() {
    phase_ = Phase::Editing;
    // Editing: the game stands still, its menu out of the way.
    platform::Time::timeScale = 0;
    // Rebuild comes last: it removes the level the game has placed and puts the editable one
    // there.
    ShowCanvases(false);
    Rebuild();
}

// Hiding and showing form a pair: hiddenGui_ remembers what was switched off in between. Canvases
// below another object are left alone, since they go with their parent.
void EditorSession::ShowCanvases(bool on) {
    for (platform::ui::Canvas* c : runtime_.world().FindObjectsOfType<platform::ui::Canvas>(true))
        if (!c->transform().parent()) c->gameObject()->SetActive(on);
    // The immediate-mode pass stays for the hot reload's panel; the game's
    // drawers in it (the ad banner, the frame rate) are put away instead.
    if (on) {
        // An entry whose behaviour has been destroyed since gives null and is skipped.
        for (const auto& b : hiddenGui_)
            if (platform::Behaviour* behaviour = b.get()) behaviour->SetEnabled(true);
        hiddenGui_.clear();
        return;
    }
    auto& world = runtime_.world();
    // What is already disabled is not noted, so showing does not enable something the game had
    // switched off itself. Hiding twice adds nothing for the same reason.
    const auto hide = [&](auto found) {
        for (platform::Behaviour* b : found)
            if (b->enabled()) {
                b->SetEnabled(false);
                hiddenGui_.emplace_back(b);
            }
    };
    hide(world.FindObjectsOfType<platform::services::HouseAdPresenter>(true));
    hide(world.FindObjectsOfType<apps::adsview::GUIView>(true));
    hide(world.FindObjectsOfType<engine::FPSDisplay>(true));
}

// May be called with no view standing. The maps are emptied together with the root because their
// ids and boxes speak of objects that are gone.
void EditorSession::DestroyView() {
    if (platform::SceneObject* root = viewRoot_.get()) runtime_.world().DestroyImmediate(root);
    viewRoot_.reset();
    objects_.clear();
    boxes_.clear();
}

// Builds the view anew after each change instead of patching it, so pointers from ObjectOf must
// not be kept across a call.
void EditorSession::Rebuild() {
    DestroyView();
    // The level the game placed gives way to ours, whose objects we know by id.
    if (auto* level = PlayerData::currentLevel.get()) {
        // The reference is cleared as well, so that LevelPlaced() and the game do not take the
        // destroyed level for the current one.
        runtime_.world().DestroyImmediate(level->gameObject());
        PlayerData::currentLevel.reset();
    }
    // Parsed afresh from the document, so the removal below touches just this copy and is not
    // saved with the level.
    plain_ = platform::Json::parse(document_.json().dump());
    // The edit view shows the coins at once, without their entrance puffs
    // (which would hang in the air while the game stands still).
    if (plain_["objects"].is_array() && !plain_["objects"].empty() &&
        plain_["objects"][0].is_object())
        if (auto comps = plain_["objects"][0].find("components");
            comps != plain_["objects"][0].end() && comps->is_array())
            for (platform::Json& c : *comps)
                if (c.is_object()) c.erase("_poofSFX");
    platform::ValidationReport report;
    platform::SceneBuilder builder(runtime_.content(), runtime_.world(), file_,
                                   runtime_.scenes().activeHandle(), report);
    std::vector<platform::SceneObject*> roots = builder.Build(plain_);
    // With no root or several, the view stays empty: objects_ and boxes_ were cleared above, so
    // Pick finds nothing until an edit or an undo leads to a single root.
    if (roots.size() != 1) {
        for (platform::SceneObject* r : roots)
            runtime_.world().DestroyImmediate(r);
        status_ = "the level needs exactly one root object";
        return;
    }
    // Parts inside a template instance are kept too, under the instance's id, a slash and the
    // inner id, as in "door/lamp". Wire depends on this form.
    for (const auto& [id, object] : builder.ids())
        objects_[id] = platform::Ref<platform::SceneObject>(object);
    viewRoot_ = platform::Ref<platform::SceneObject>(roots.front());
    // The level shows itself where it stands, at once: no slide in from behind.
    const float offset = PlayerData::nextLevelOffsetZ;
    // Zero just while the level wakes; the game's own value is put back right after.
    PlayerData::nextLevelOffsetZ = 0;
    runtime_.world().Wake(roots.front());
    PlayerData::nextLevelOffsetZ = offset;
    // What the level hides until play (its coins) is shown while editing.
    for (const std::string& id : document_.Ids()) {
        // An object the document itself marks as inactive stays hidden; a missing "active" counts
        // as true.
        const OrderedJson* entry = document_.Find(id);
        if (platform::SceneObject* o = ObjectOf(id);
            o && entry->value("active", true) && !o->activeSelf())
            o->SetActive(true);
    }
    // Measured last, when the objects are awake and shown.
    RefreshBoxes();
}

// Gives each document object a flat box for Pick: the union of what it and its children draw, or
// its box collider, or a small square around its position.
void EditorSession::RefreshBoxes() {
    boxes_.clear();
    for (const std::string& id : document_.Ids()) {
        platform::SceneObject* o = ObjectOf(id);
        // The root's box would span the whole level, and a click on empty space would then select
        // it.
        if (!o || o == viewRoot_.get()) continue;
        bool any = false;
        Vector3 lo(0), hi(0);
        // The first box is taken as it is. Growing from the zero vectors instead would stretch
        // every box to the world's origin.
        const auto add = [&](Vector3 a, Vector3 b) {
            if (!any)
                lo = a, hi = b, any = true;
            else
                lo = glm::min(lo, a), hi = glm::max(hi, b);
        };
        for (platform::Renderer* r : o->GetComponentsInChildren<platform::Renderer>(true)) {
            const platform::Bounds b = r->bounds();
            add(b.min(), b.max());
        }
        if (!any)
            if (auto* box = o->GetComponent<platform::BoxCollider>()) {
                const Vector3 c = o->transform().TransformPoint(box->center);
                // A mirrored object has a negative scale: size 2 at scale -1.5 gives -3, made 3
                // and halved to 1.5. Without abs the minimum and maximum would change places.
                const Vector3 e = glm::abs(box->size * o->transform().lossyScale()) * 0.5f;
                add(c - e, c + e);
            }
        const Vector3 p = o->transform().position();
        // The fallback square is 0.4 units wide.
        if (!any) add(p - Vector3(kPointHalfSize), p + Vector3(kPointHalfSize));
        // Only what reaches the play plane can be picked there.
        if (lo.z > 1.0f || hi.z < -1.0f) continue;
        // Depth is dropped because Pick compares with a point on the plane z = 0.
        boxes_[id] = Box{Vector2(lo), Vector2(hi)};
    }
}

// Null for an unknown id and for an object destroyed since, so callers check the result.
platform::SceneObject* EditorSession::ObjectOf(const std::string& id) const {
    auto it = objects_.find(id);
    return it == objects_.end() ? nullptr : it->second.get();
}

// The camera counts y from the bottom, the editor from the top: on a screen 960 high, a camera y
// of 900 becomes 60. Without a main camera the result is the corner (0, 0).
Vector2 EditorSession::ToScreen(const Vector3& world) const {
    const platform::Camera* cam = platform::Camera::main();
    if (!cam) return Vector2(0);
    const Vector3 s = cam->WorldToScreenPoint(world);
    return Vector2(s.x, static_cast<float>(platform::Screen::height) - s.y);
}

// Follows the ray through the pixel to the plane z = 0, where the level is edited. It undoes
// ToScreen for points on that plane.
Vector3 EditorSession::ToWorld(const Vector2& screen) const {
    const platform::Camera* cam = platform::Camera::main();
    if (!cam) return Vector3(0);
    const platform::Ray ray = cam->ScreenPointToRay(
        Vector3(screen.x, static_cast<float>(platform::Screen::height) - screen.y, 0));
    // A ray that runs along the plane does not meet it, and the division below would blow up.
    if (std::abs(ray.direction.z) < 1e-6f) return Vector3(ray.origin.x, ray.origin.y, 0);
    // Solves origin.z + t * direction.z = 0: from z = -10 with direction z = 1, t is 10.
    const float t = -ray.origin.z / ray.direction.z;
    Vector3 p = ray.GetPoint(t);
    // Removes what rounding leaves, so that drag deltas have no depth.
    p.z = 0;
    return p;
}

// The smallest box under the pointer wins, so a 1 by 1 object in front of a 5 by 2 wall can still
// be clicked. Equal areas keep the one met first. Empty means nothing was hit.
std::string EditorSession::Pick(const Vector2& screen) const {
    const Vector3 p = ToWorld(screen);
    std::string best;
    float bestArea = 0;
    for (const auto& [id, box] : boxes_) {
        if (p.x < box.min.x || p.x > box.max.x || p.y < box.min.y || p.y > box.max.y) continue;
        const float area = (box.max.x - box.min.x) * (box.max.y - box.min.y);
        if (best.empty() || area < bestArea) best = id, bestArea = area;
    }
    return best;
}

// With add, a second click on a selected object takes it out again. An empty id clears the
// selection without add and changes nothing with it, so a Shift click that misses loses nothing.
void EditorSession::Select(const std::string& id, bool add) {
    if (!add) selection.clear();
    if (id.empty()) return;
    auto it = std::find(selection.begin(), selection.end(), id);
    if (it != selection.end()) {
        if (add) selection.erase(it);
    } else {
        selection.push_back(id);
    }
}

// The way for edits to reach the document. An empty edit stops here, which keeps steps that change
// nothing out of the history and saves a rebuild.
void EditorSession::Do(Edit edit, bool merge) {
    if (edit.empty()) return;
    history_.Do(document_, std::move(edit), merge);
    Rebuild();
    CheckProblems();
}

// The selection is left as it was, so it can name objects that the undo removed; ObjectOf gives
// null for those.
void EditorSession::Undo() {
    if (!history_.Undo(document_)) return;
    Rebuild();
    CheckProblems();
}

void EditorSession::Redo() {
    if (!history_.Redo(document_)) return;
    Rebuild();
    CheckProblems();
}

// Takes a path within the content, not one on disk. The write is reported to the watcher after it
// has succeeded, so the editor's own saving does not come back as a change from outside.
bool EditorSession::WriteContent(const std::string& file, const std::string& text,
                                 std::string& error) {
    auto path = runtime_.content().FilePath(file, error);
    if (!path) return false;
    if (!platform::JsonFile::WriteTextAtomic(*path, text))
        return error = "cannot write " + file + " (the log says why)", false;
    AcceptOwnWrite(file);
    return true;
}

bool EditorSession::Save(std::string& error) {
    if (!WriteContent(file_, document_.Text(), error)) return false;
    // Marked as saved before the catalogue is touched, since the level is on disk by now. If the
    // catalogue step fails, catalogued stays false and the next Save tries it again.
    history_.MarkSaved();
    status_ = "saved " + file_;
    if (!catalogued) {
        if (!AddToCatalogue(error)) return false;
        catalogued = true;
        status_ += " and added it to the catalogue";
    }
    return true;
}

// For a level file with the stem "L7" the asset is assets/levels/L7.json. Both lists are read
// before anything is written, so one that cannot be read leaves the disk untouched.
bool EditorSession::AddToCatalogue(std::string& error) {
    const std::string name = std::filesystem::path(file_).stem().string();
    const std::string asset = "assets/levels/" + name + ".json";
    const std::string loaderFile = "assets/LoaderManager.json";
    const std::string settingsFile = "assets/GameSettings.json";
    const auto read = [&](const std::string& file) -> std::optional<OrderedJson> {
        auto path = runtime_.content().FilePath(file, error);
        if (!path) return std::nullopt;
        return platform::ReadContentFile(*path, error);
    };
    std::optional<OrderedJson> loader = read(loaderFile);
    if (!loader) return false;
    std::optional<OrderedJson> settings = read(settingsFile);
    if (!settings) return false;
    OrderedJson& levels = (*loader)["_levels"];
    // A missing _levels is caught here too, because the access above creates it as null.
    if (!levels.is_array()) return error = loaderFile + ": _levels is not a list", false;
    const OrderedJson entry = {{"asset", asset}};
    // Numbers count from 1: with 12 levels listed the new one gets 13.
    const int number = static_cast<int>(levels.size()) + 1;
    // The level asset is written only when there is none: one already there
    // may carry more than these two fields.
    std::error_code ec;
    if (auto path = runtime_.content().FilePath(asset, error); !path) {
        return false;
    } else if (!std::filesystem::exists(*path, ec)) {
        const OrderedJson info = {
            {"type", "LevelInfoSO"}, {"_idLevel", number}, {"_levelPrefab", {{"template", file_}}}};
        if (!WriteContent(asset, platform::FormatContent(info), error)) return false;
    }
    // A Save repeated after a failed one finds the entry already listed and does not add it twice.
    if (std::find(levels.begin(), levels.end(), entry) == levels.end()) levels.push_back(entry);
    (*settings)["totalLevels"] = levels.size();
    // The asset comes first, then the list that names it, then the count. A failed write stops
    // those after it.
    return WriteContent(loaderFile, platform::FormatContent(*loader), error) &&
           WriteContent(settingsFile, platform::FormatContent(*settings), error);
}

// An entry without a position lands in the middle of what is on screen, moved to the nearest grid
// point; one that brings a position keeps it.
void EditorSession::Place(const OrderedJson& entry) {
    OrderedJson e = entry;
    const Vector2 centre(platform::Screen::width * 0.5f, platform::Screen::height * 0.5f);
    const Vector3 at = ToWorld(centre);
    if (!e.contains("position"))
        e["position"] = OrderedJson::array({Snap(at.x, gridStep), Snap(at.y, gridStep), 0});
    // New objects go under the first object of the document, since the view needs a single root.
    const std::string root =
        document_.json()["objects"].empty() ? "" : document_.json()["objects"][0].value("id", "");
    Edit edit = document_.AddObject(e, root);
    // Read before Do, which takes the edit's contents away.
    const auto ids = LevelDocument::CreatedIds(edit);
    Do(std::move(edit));
    selection = ids;
}

void EditorSession::DuplicateSelection() {
    if (selection.empty()) return;
    // The copy is moved two grid steps to the right so it does not hide the original: 1 unit on a
    // grid of 0.5, and 0.5 units with the grid off.
    Edit edit = document_.Duplicate(selection, Vector3(std::max(gridStep, 0.25f) * 2, 0, 0));
    const auto ids = LevelDocument::CreatedIds(edit);
    Do(std::move(edit));
    selection.clear();
    for (const std::string& id : ids)
        if (auto* o = document_.Find(id); o && !document_.Find(o->value("parent", "")))
            selection.push_back(id);
    // Only the copies of what was selected, not their children.
    selection.clear();
    // A copy whose parent is also a copy is left out. A drag sets local positions, so a child
    // selected along with its parent would move twice as far.
    for (const std::string& id : ids) {
        const OrderedJson* o = document_.Find(id);
        const std::string parent =
            o && o->contains("parent") ? (*o)["parent"].get<std::string>() : "";
        if (std::find(ids.begin(), ids.end(), parent) == ids.end()) selection.push_back(id);
    }
}

void EditorSession::DeleteSelection() {
    // The level's root stays: without it there is no level.
    std::vector<std::string> ids;
    // Without a view the root cannot be told apart, so nothing is deleted then.
    for (const std::string& id : selection)
        if (viewRoot_ && ObjectOf(id) != viewRoot_.get()) ids.push_back(id);
    // Cleared before the edit, so the rebuilt view does not start with deleted ids selected.
    selection.clear();
    Do(document_.Delete(ids));
}

// Works in two halves: find where the document keeps the source's target list, then find a
// component of the target that can be switched and append a reference to it. The live objects are
// not touched; the rebuild in Do brings the link into the view. On false, why holds the reason.
bool EditorSession::Wire(const std::string& source, const std::string& target, std::string& why) {
    platform::SceneObject* from = ObjectOf(source);
    platform::SceneObject* to = ObjectOf(target);
    if (!from || !to || source == target) return why = "pick two different objects", false;
    const OrderedJson* entry = document_.Find(source);
    // The source's component with a target list, on the object or inside it.
    std::string listPointer;
    for (platform::Component* c : from->GetComponentsInChildren<platform::Component>(true)) {
        const std::string_view type = platform::Registry::NameOf(*c);
        if (type.empty()) continue;
        // The lister makes Describe report the component's fields, which is how the list's name is
        // found without knowing the component's class.
        platform::Fields f = platform::Fields::Lister();
        c->Describe(f);
        for (const platform::FieldInfo& info : f.infos()) {
            if (!IsTargetList(info)) continue;
            // Which id inside the document holds it.
            std::string holder;
            // Looks up the id from the object, the reverse of ObjectOf.
            for (const auto& [id, ref] : objects_)
                if (ref.get() == c->gameObject()) holder = id;
            const std::string at = document_.PointerOf(source);
            // A plain object holds its components in its own entry, as a list, so the pointer goes
            // by index. An instance has just overrides there, keyed by inner id and type name.
            if (holder == source && !entry->contains("template")) {
                const OrderedJson& comps = (*entry)["components"];
                for (size_t i = 0; i < comps.size(); ++i)
                    if (comps[i].value("type", "") == type)
                        listPointer = at + "/components/" + std::to_string(i) + "/" + info.name;
            } else {
                // Inside an instance: an override keyed by the inner id (the
                // root goes by its own id in its template).
                std::string inner =
                    holder.size() > source.size() + 1 ? holder.substr(source.size() + 1) : "";
                // The inner id is the part after the source: "door/button/lamp" with source "door"
                // gives "button/lamp". For the instance's own object nothing is left, and the id
                // comes from the first object of its template.
                if (holder == source) {
                    std::string error;
                    if (platform::Template* t =
                            runtime_.content().LoadTemplate(entry->value("template", ""), error))
                        inner = t->document()["objects"][0].value("id", "");
                }
                // An inner id can contain slashes, which separate the steps of a JSON pointer, so
                // each step passes through PointerStep.
                listPointer = at + "/overrides/" + PointerStep(inner) + "/components/" +
                              PointerStep(std::string(type)) + "/" + info.name;
            }
            break;
        }
        if (!listPointer.empty()) break;
    }
    if (listPointer.empty()) return why = source + " switches nothing", false;
    // The target's component that can be switched.
    for (platform::Component* c : to->GetComponentsInChildren<platform::Component>(true)) {
        if (!dynamic_cast<IActivatable*>(c) && !dynamic_cast<IGradualActivatable*>(c)) continue;
        std::string holder;
        // Accepts the target itself and the parts of its instance. The slash in the prefix keeps
        // "box" from matching "box2/lamp".
        for (const auto& [id, ref] : objects_)
            if (ref.get() == c->gameObject() && (id == target || id.rfind(target + "/", 0) == 0))
                holder = id;
        // The component sits on a child that is a document object of its own, so it is not the
        // target's to offer.
        if (holder.empty()) continue;
        Edit edit = document_.AppendToList(
            listPointer, OrderedJson{{"ref", holder},
                                     {"component", std::string(platform::Registry::NameOf(*c))}});
        // An empty edit means that the list was left as it was.
        if (edit.empty()) return why = "wired already", false;
        Do(std::move(edit));
        return true;
    }
    return why = target + " has nothing to switch", false;
}

// Reads the document rather than the components, so it works without a view. A pair can appear
// more than once when several parts of an object are linked.
std::vector<std::pair<std::string, std::string>> EditorSession::Links() const {
    std::vector<std::pair<std::string, std::string>> links;
    const auto ids = document_.Ids();
    for (const std::string& id : ids) {
        const OrderedJson* o = document_.Find(id);
        // Every reference inside a target list names the linked object.
        std::function<void(const OrderedJson&, bool)> walk = [&](const OrderedJson& j,
                                                                 bool inList) {
            if (j.is_object()) {
                if (inList && j.contains("ref") && j["ref"].is_string()) {
                    const std::string ref = j["ref"].get<std::string>();
                    // "door/lamp" is cut to "door", the object that has an entry in the document;
                    // a ref without a slash stays whole. Links from an object to itself are left
                    // out.
                    const std::string head = ref.substr(0, ref.find('/'));
                    if (head != id && document_.Find(head)) links.emplace_back(id, head);
                    return;
                }
                for (auto it = j.begin(); it != j.end(); ++it) {
                    // "argets" matches both "Targets" and "targets". The flag is decided anew at
                    // each key, so a ref in another field nested in a list item does not count.
                    const bool list =
                        it.value().is_array() && (it.key().find("argets") != std::string::npos);
                    walk(it.value(), list);
                }
            } else if (j.is_array()) {
                for (const OrderedJson& x : j)
                    walk(x, inList);
            }
        };
        walk(*o, false);
    }
    return links;
}

// With several objects selected, the handles sit on the first one.
std::optional<Vector2> EditorSession::HandleCentre() const {
    if (selection.empty()) return std::nullopt;
    platform::SceneObject* o = ObjectOf(selection.front());
    if (!o) return std::nullopt;
    return ToScreen(o->transform().position());
}

// The order decides where handles overlap. Both arrows start at the centre, so the centre square
// is tested before them, and the ring comes last and gives way to the rest.
Handle EditorSession::HandleAt(const Vector2& p) const {
    const auto c = HandleCentre();
    if (!c) return Handle::None;
    const Vector2 d = p - *c;
    if (std::abs(d.x) <= kGrab && std::abs(d.y) <= kGrab) return Handle::MoveFree;
    // Screen y grows down, so this grip lies to the lower right, almost a full handle length from
    // the centre.
    if (glm::length(p - (*c + Vector2(kHandleLength * 0.7f, kHandleLength * 0.7f))) <= kGrab)
        return Handle::Scale;
    if (DistanceToSegment(p, *c, *c + Vector2(kHandleLength, 0)) <= kGrab * 0.7f)
        return Handle::MoveX;
    // Minus on screen is up, which is plus y in the world.
    if (DistanceToSegment(p, *c, *c + Vector2(0, -kHandleLength)) <= kGrab * 0.7f)
        return Handle::MoveY;
    if (std::abs(glm::length(d) - kRingRadius) <= kGrab * 0.7f) return Handle::Rotate;
    return Handle::None;
}

// The starting poses are taken from the document. UpdateDrag works from them each frame instead of
// adding small steps, so snapping does not swallow slow movements.
void EditorSession::BeginDrag(Handle h, const EditorInput& input) {
    drag_ = Drag{};
    drag_.handle = h;
    drag_.startMouse = input.mouse;
    drag_.startWorld = ToWorld(input.mouse);
    for (const std::string& id : selection) {
        drag_.position[id] = document_.Position(id);
        drag_.rotation[id] = document_.Rotation(id);
        drag_.scale[id] = document_.Scale(id);
    }
}

// Moves just the live objects, as a preview; the document stays unchanged until EndDrag.
void EditorSession::UpdateDrag(const EditorInput& input) {
    // Turning and scaling leave the position alone, so this point stays put for the whole of such
    // a drag.
    const auto centre = HandleCentre();
    for (const std::string& id : selection) {
        platform::SceneObject* o = ObjectOf(id);
        if (!o) continue;
        platform::Transform& t = o->transform();
        switch (drag_.handle) {
            case Handle::MoveX:
            case Handle::MoveY:
            case Handle::MoveFree: {
                Vector3 delta = ToWorld(input.mouse) - drag_.startWorld;
                if (drag_.handle == Handle::MoveX) delta.y = 0;
                if (drag_.handle == Handle::MoveY) delta.x = 0;
                Vector3 p = drag_.position[id] + delta;
                // The position is snapped, not the distance: from 1.3 moved by 0.4 on a grid of
                // 0.5, 1.7 becomes 1.5. An arrow leaves the other axis unsnapped, so that one
                // keeps its exact value.
                if (drag_.handle != Handle::MoveY) p.x = Snap(p.x, gridStep);
                if (drag_.handle != Handle::MoveX) p.y = Snap(p.y, gridStep);
                t.SetLocalPosition(p);
                break;
            }
            case Handle::Rotate: {
                if (!centre) break;
                // From a grab to the right of the centre to a pointer straight below it, the
                // screen angle goes from 0 to 90, which gives -90 degrees in the world.
                const Vector2 a = drag_.startMouse - *centre, b = input.mouse - *centre;
                // Screen y grows down: a turn on screen is the other way round in the world.
                const float delta = -glm::degrees(std::atan2(b.y, b.x) - std::atan2(a.y, a.x));
                Vector3 r = drag_.rotation[id];
                r.z = Snap(r.z + delta, angleStep);
                t.SetLocalRotation(platform::EulerDegrees(r));
                break;
            }
            case Handle::Scale: {
                if (!centre) break;
                // Grabbed 50 pixels from the centre and pulled to 75, the factor is 1.5 and a
                // scale of 2 becomes 3 before snapping. The minimum of one pixel avoids a division
                // by zero.
                const float from = std::max(glm::length(drag_.startMouse - *centre), 1.0f);
                const float k = glm::length(input.mouse - *centre) / from;
                Vector3 s = drag_.scale[id];
                // Rounding could otherwise flatten an object to nothing: 0.5 times 0.2 snaps to 0
                // on a grid of 0.5 and is raised to 0.5.
                const float least = gridStep > 0 ? gridStep : 0.05f;
                s.x = std::max(Snap(s.x * k, gridStep), least);
                s.y = std::max(Snap(s.y * k, gridStep), least);
                t.SetLocalScale(s);
                break;
            }
            case Handle::None:
                break;
        }
    }
}

// Reads the previewed poses back from the live objects and turns them into patches, so one undo
// takes back the drag for all selected objects.
void EditorSession::EndDrag() {
    // The whole drag is one edit.
    Edit edit;
    edit.label = "drag";
    for (const std::string& id : selection) {
        platform::SceneObject* o = ObjectOf(id);
        if (!o) continue;
        const platform::Transform& t = o->transform();
        // Just the part that was dragged gets a value; the others stay empty, so that SetPose is
        // not asked to write them.
        std::optional<Vector3> p, r, s;
        if (drag_.handle == Handle::Rotate) {
            // x and y come from the start of the drag, since a quaternion turned back into angles
            // may spell the same rotation with different ones.
            Vector3 e = drag_.rotation[id];
            e.z = platform::ToEulerDegrees(t.localRotation()).z;
            // Rounds off what the conversion adds, such as 44.99998 to 45. With angle snapping
            // off, it still rounds to a thousandth of a degree.
            e.z = Snap(e.z, angleStep > 0 ? angleStep : 0.001f);
            r = e;
        } else if (drag_.handle == Handle::Scale) {
            s = t.localScale();
        } else {
            p = t.localPosition();
        }
        Edit one = document_.SetPose(id, p, r, s);
        for (Patch& patch : one.patches)
            edit.patches.push_back(std::move(patch));
    }
    drag_ = Drag{};
    if (edit.empty()) {
        Rebuild();  // a drag that came back where it began
        return;
    }
    Do(std::move(edit));
}

bool EditorSession::HasProblem(const std::string& id) const {
    for (const LevelProblem& p : problems_)
        if (p.objectId == id) return true;
    return false;
}

void EditorSession::CheckProblems() {
    problems_ = CheckLevel(runtime_.content(), runtime_.world(), file_, document_);
}

// plain_ is parsed again even if nothing was edited, because Rebuild took _poofSFX out of it and
// the game should play the level whole.
void EditorSession::StartPlay() {
    if (playing()) return;
    drag_ = Drag{};
    DestroyView();
    // The game plays the document as it is now, from a fresh scene.
    plain_ = platform::Json::parse(document_.json().dump());
    // Comes before the reload, while the behaviours noted in hiddenGui_ still exist.
    ShowCanvases(true);
    ReloadGame();
    phase_ = Phase::Loading;
    status_ = "starting the play-test";
}

// Needs a running play-test, and a second press while recording is ignored.
void EditorSession::StartRecording() {
    if (phase_ != Phase::Playing || recorder_) return;
    recorder_ = std::make_unique<SolutionRecorder>();
    recorder_->Attach(runtime_);
    status_ = "recording: win to save " + SolutionPath();
}

std::string EditorSession::SolutionPath() const {
    return "solutions/" + std::filesystem::path(file_).stem().string() + ".json";
}

// Does nothing without a recorder, so StopPlay can call it each time. The recorder is dropped
// whether or not the file was written.
void EditorSession::SaveRecording() {
    if (!recorder_) return;
    recorder_->Detach();
    std::string error;
    const std::filesystem::path path = runtime_.content().root() / SolutionPath();
    const size_t steps = recorder_->Document()["steps"].size();
    // Returning looks for a status that starts with "recorded", so this wording has to begin that
    // way.
    if (recorder_->Save(path, error))
        AcceptOwnWrite(SolutionPath()),
            status_ = "recorded " + std::to_string(steps) + " steps: " + SolutionPath();
    else
        status_ = "the recording was not saved: " + error;
    platform::Log::Info("Editor: {}", status_);
    recorder_.reset();
}

// Also ends a play-test that is still loading. The recording is saved before the reload clears the
// game it was attached to. Editing does not resume here but in Frame, once the reloaded game has
// placed its level.
void EditorSession::StopPlay() {
    if (!playing() || phase_ == Phase::Returning) return;
    SaveRecording();
    ReloadGame();
    phase_ = Phase::Returning;
}

void EditorSession::Frame(const EditorInput& input) {
    if (input.playToggle) {
        playing() ? StopPlay() : StartPlay();
        return;
    }
    ++phaseFrames_;
    // Every phase but Editing returns from inside the switch, so the code below it runs while
    // editing and not otherwise.
    switch (phase_) {
        case Phase::Editing:
            break;
        case Phase::Loading:
            // The player settles before the start for as many frames as
            // verify-levels lets it, so that a recording replays from the same state.
            placedFrames_ = LevelPlaced() ? placedFrames_ + 1 : 0;
            // placedFrames_ falls back to 0 whenever the level is not in place, so the settling
            // frames have to follow one another without a gap.
            if (phaseFrames_ > kMaxPlacingFrames) {
                status_ = "the play-test did not start";
                StopPlay();
            } else if (placedFrames_ > levels::kSettleFrames) {
                // Playing begins even if the button was not found; the status says so, and
                // stopping works as usual.
                const bool started = levels::ClickButton(runtime_, "startButton");
                phase_ = Phase::Playing;
                status_ =
                    started ? "playing: F5 or Esc stops" : "the menu's start button was not there";
            }
            return;
        case Phase::Playing:
            // The recording is written as soon as it is finished, while the play-test goes on.
            if (recorder_ && recorder_->finished()) SaveRecording();
            if (input.stop) StopPlay();
            return;
        case Phase::Returning:
            // Waits for both: the level in place and at least 60 frames since the reload.
            if (LevelPlaced() && phaseFrames_ >= kReturnFrames) {
                EnterEditing();
                CheckProblems();
                // Keeps the message about a saved recording, which this one would otherwise
                // replace at once.
                if (status_.rfind("recorded", 0) != 0) status_ = "stopped: editing";
            }
            return;
    }
    // Set on each editing frame, so game code that changes the time scale does not keep the game
    // moving.
    platform::Time::timeScale = 0;
    // Held back during a drag, because a reload replaces the objects and perhaps the document that
    // the drag is working on.
    if (reloaded_ && drag_.handle == Handle::None) TakeReloadedContent();
    // Shortcuts.
    if (input.undo) Undo();
    if (input.redo) Redo();
    if (input.duplicate) DuplicateSelection();
    if (input.erase) DeleteSelection();
    if (input.save) {
        std::string error;
        if (!Save(error)) status_ = "not saved: " + error;
    }
    if (input.stop && tool == Tool::Wire) {
        tool = Tool::Select;
        wireSource.clear();
    }
    // The pointer in the view.
    if (drag_.handle != Handle::None) {
        // overPanel is not asked here, so a drag that began in the view carries on across a panel.
        if (input.held) UpdateDrag(input);
        // A button that is no longer held ends the drag even if its release was not reported.
        if (input.released || !input.held) EndDrag();
        return;
    }
    if (!input.pressed || input.overPanel) return;
    if (tool == Tool::Wire) {
        const std::string id = Pick(input.mouse);
        // The first click sets the source and the second the target. A click on nothing keeps the
        // current step; after an attempt, successful or not, the source is cleared.
        if (wireSource.empty()) {
            wireSource = id;
            status_ =
                id.empty() ? "wire: click the source" : "wire: " + id + " -> click the target";
        } else if (!id.empty()) {
            std::string why;
            status_ = Wire(wireSource, id, why) ? "wired " + wireSource + " -> " + id
                                                : "not wired: " + why;
            wireSource.clear();
        }
        return;
    }
    // Handles are drawn over the objects, so they come before picking. Shift skips them, which
    // lets a click there add or remove the object underneath.
    if (const Handle h = HandleAt(input.mouse); h != Handle::None && !input.shift) {
        BeginDrag(h, input);
        return;
    }
    Select(Pick(input.mouse), input.shift);
}

void EditorSession::AcceptOwnWrite(const std::string& path) {
    if (platform::HotReload* hot = platform::HotReload::Current()) hot->watcher().Accept(path);
}

// A second call must do nothing: it would store the editor's own hook as the previous one, and the
// destructor would then put back a hook that points to a dead session.
void EditorSession::WatchContent() {
    platform::HotReload* hot = platform::HotReload::Current();
    if (!hot || watching_) return;
    watching_ = true;
    hot->onChanges.Add(this, std::function<void(const std::vector<platform::ContentChange>&)>(
                                 [this](const auto& changes) { OnContentChanges(changes); }));
    // Restarting the scene would throw the editing away: the editor takes
    // the new content up itself, between two frames of editing.
    previousRestart_ = platform::HotReload::RestartHook();
    // Just raises a flag; Frame does the work when it is next editing with no drag under way.
    platform::HotReload::RestartHook() = [this] { reloaded_ = true; };
}

// Paths gather here until the reload is taken up, so changes made during a play-test are not
// forgotten.
void EditorSession::OnContentChanges(const std::vector<platform::ContentChange>& changes) {
    for (const platform::ContentChange& c : changes)
        changedOnDisk_.insert(c.path);
}

// Unsaved edits win over the file on disk; without them the level is opened again. In each case
// the view is rebuilt, since other content, such as a template, may have changed.
void EditorSession::TakeReloadedContent() {
    reloaded_ = false;
    const bool level = changedOnDisk_.contains(file_);
    changedOnDisk_.clear();
    if (level && history_.dirty()) {
        status_ = file_ + " changed on disk: not reopened, the edits here are unsaved";
    } else if (level) {
        std::string error;
        // Parsed into a separate document, so a file that cannot be read leaves the open one as it
        // is.
        LevelDocument fresh;
        const auto path = runtime_.content().FilePath(file_, error);
        std::ifstream in(path ? *path : std::filesystem::path(), std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        if (!path || !in || !fresh.Parse(text.str(), error)) {
            status_ = file_ + " changed on disk but was not read: " + error;
        } else {
            document_ = std::move(fresh);
            // The old history holds patches against the replaced document and would not fit the
            // new one.
            history_ = EditHistory{};
            selection.clear();
            wireSource.clear();
            status_ = "reopened " + file_ + " from disk";
        }
    }
    platform::Log::Info("Editor: {}", level ? status_ : "content changed: view rebuilt");
    Rebuild();
    CheckProblems();
}

}  // namespace editor
