/*
 * Level edits are first worked out as lists of reversible patches and only later written to the
 * document. A const method such as Duplicate copies the JSON into an EditBuilder, which applies
 * each patch to that copy as it records it, so later pointers fit the state left by earlier ones.
 * The resulting Edit goes to EditHistory::Do, which applies it to the real document and keeps it
 * for Undo and Redo. ApplyPatchValue is the shared writer for building, applying and reverting. An
 * Edit fits only the document state it was built from, so it must be applied before that document
 * changes in another way.
 */
#include "editor/LevelDocument.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <map>
#include <set>

#include "platform/scene/ContentFormat.h"

namespace editor {

namespace {

using Pointer = OrderedJson::json_pointer;

// An entry counts as a coin when its "template" value equals this path exactly.
constexpr const char* kCoinTemplate = "templates/items/Coin.json";
// The key that marks the root component holding the coin list; NewLevel writes it as an empty list
// and CoinsList searches for it.
constexpr const char* kCoinsField = "_coinsGO";

// Builds an edit against a working copy, so that every patch's pointer is
// right for the document as the patches before it left it.
class EditBuilder {
public:
    // The builder takes a full copy of the document, so the caller's JSON stays unchanged while
    // the edit is put together.
    EditBuilder(const OrderedJson& doc, std::string label) : work_(doc) {
        edit_.label = std::move(label);
    }

    const OrderedJson& work() const { return work_; }
    bool Has(const std::string& pointer) const { return work_.contains(Pointer(pointer)); }

    // Replaces the value at `pointer`, inserting the key when missing.
    void Set(const std::string& pointer, const OrderedJson& value) {
        // A missing key is recorded without a `before`, so that undo erases the key instead of
        // writing some default there.
        if (!Has(pointer)) return Insert(pointer, value);
        const OrderedJson& before = work_.at(Pointer(pointer));
        // Equal values leave no patch. JSON numbers compare by value, so 1 and 1.0 are equal here
        // and do not produce an undo step.
        if (before == value) return;
        // `before` refers into work_, so it must be copied into the patch before Push overwrites
        // that place.
        Push({pointer, before, value});
    }
    // In an array the new element goes in at the index and shifts the later ones up. In an object
    // the key must not exist yet: the patch stores no old value, so undoing it erases the key.
    void Insert(const std::string& pointer, const OrderedJson& value) {
        Push({pointer, std::nullopt, value});
    }
    // The removed value is stored whole, which is what lets Revert put it back. The pointer must
    // exist, since at() throws otherwise.
    void Remove(const std::string& pointer) {
        Push({pointer, work_.at(Pointer(pointer)), std::nullopt});
    }

    // Moves the edit out, so it is the last call on a builder. If nothing was pushed the edit has
    // a label but no patches, and EditHistory::Do ignores it.
    Edit Take() { return std::move(edit_); }

private:
    // A patch with no `before` is an insertion. Apply uses the same test, so replaying the edit
    // takes the same path as building it.
    void Push(Patch p) {
        ApplyPatchValue(work_, p.pointer, p.after, !p.before.has_value());
        edit_.patches.push_back(std::move(p));
    }
    OrderedJson work_;
    Edit edit_;
};

OrderedJson Vec(const platform::Vector3& v) {
    return OrderedJson::array({ContentNumber(v.x), ContentNumber(v.y), ContentNumber(v.z)});
}

// A missing key, a non-array or a length other than 3 yields the whole fallback. In an array of 3,
// a non-number keeps only its own fallback component: [2, null, 4] with fallback 1 reads as (2, 1,
// 4).
platform::Vector3 ReadVec(const OrderedJson& entry, const char* key, platform::Vector3 fallback) {
    auto it = entry.find(key);
    if (it == entry.end() || !it->is_array() || it->size() != 3) return fallback;
    for (int i = 0; i < 3; ++i)
        if ((*it)[i].is_number()) fallback[i] = (*it)[i].get<float>();
    return fallback;
}

// A reference's object id names `id` itself or an object inside it ("claw/grip").
bool NamesObject(const std::string& ref, const std::string& id) {
    // The slash check keeps similar names apart: for id "claw", "claw/grip" matches but "claw2"
    // does not.
    return ref == id ||
           (ref.size() > id.size() && ref.compare(0, id.size(), id) == 0 && ref[id.size()] == '/');
}

// Pointers of every {"ref": ...} inside `j` whose id passes `match`, in document order.
void FindRefs(const OrderedJson& j, const std::string& at,
              const std::function<bool(const std::string&)>& match, std::vector<std::string>& out) {
    if (j.is_object()) {
        if (auto r = j.find("ref");
            r != j.end() && r->is_string() && match(r->get<std::string>())) {
            out.push_back(at);
            // The pointer names the object that holds "ref", not the "ref" string, so the caller
            // can remove or null the whole reference. The search does not go inside a matched
            // reference.
            return;
        }
        for (auto it = j.begin(); it != j.end(); ++it)
            FindRefs(it.value(), at + "/" + PointerStep(it.key()), match, out);
    } else if (j.is_array()) {
        for (size_t i = 0; i < j.size(); ++i)
            FindRefs(j[i], at + "/" + std::to_string(i), match, out);
    }
}

// Rewrites references in place, keeping any path below the renamed object: with claw -> claw2,
// "claw/grip" becomes "claw2/grip". References to ids outside the map stay as they are.
void RemapRefs(OrderedJson& j, const std::map<std::string, std::string>& ids) {
    if (j.is_object()) {
        if (auto r = j.find("ref"); r != j.end() && r->is_string()) {
            const std::string ref = r->get<std::string>();
            for (const auto& [from, to] : ids)
                if (NamesObject(ref, from)) {
                    *r = to + ref.substr(from.size());
                    // Stop after one rename; otherwise the new name could match a later map entry
                    // and be renamed again.
                    break;
                }
            return;
        }
        for (auto& [key, value] : j.items()) {
            (void)key;
            RemapRefs(value, ids);
        }
    } else if (j.is_array()) {
        for (OrderedJson& x : j)
            RemapRefs(x, ids);
    }
}

// Splits trailing digits from a name: "wall12" gives {"wall", 12}. A name with no trailing digits,
// or made of digits alone, comes back whole with -1.
std::pair<std::string, int> SplitNumber(const std::string& id) {
    size_t end = id.size();
    while (end > 0 && std::isdigit(static_cast<unsigned char>(id[end - 1])))
        --end;
    if (end == id.size() || end == 0) return {id, -1};
    return {id.substr(0, end), std::stoi(id.substr(end))};
}

// Returns `id` itself when it is not taken. Otherwise it goes one above the highest number sharing
// the base, without filling gaps: with wall1 and wall3 taken, "wall1" becomes "wall4". With only
// "door" taken, "door" becomes "door1".
std::string FreshAmong(const std::string& id, const std::set<std::string>& taken) {
    if (!taken.count(id)) return id;
    const std::string base = SplitNumber(id).first;
    int highest = -1;
    for (const std::string& t : taken) {
        auto [b, n] = SplitNumber(t);
        if (b == base) highest = std::max(highest, std::max(n, 0));  // "door" counts as door0
    }
    return base + std::to_string(highest + 1);
}

std::set<std::string> IdSet(const OrderedJson& doc) {
    std::set<std::string> ids;
    // The const lookup needs "objects" to exist. Parse checks for it, and a default document
    // starts with an empty list. Entries without a string id are skipped.
    for (const OrderedJson& o : doc["objects"])
        if (o.contains("id") && o["id"].is_string()) ids.insert(o["id"].get<std::string>());
    return ids;
}

// The pointer of the level's coin list (the root's component that has one), or "".
std::string CoinsList(const OrderedJson& doc) {
    const OrderedJson& objects = doc["objects"];
    for (size_t i = 0; i < objects.size(); ++i) {
        // Only an entry with no "parent" key counts as a root; a component elsewhere with the same
        // field is ignored.
        if (objects[i].contains("parent")) continue;
        // value() returns a copy, which this reference keeps alive for the loop body. Changes to
        // the document would not show in it.
        const OrderedJson& comps = objects[i].value("components", OrderedJson::array());
        for (size_t c = 0; c < comps.size(); ++c)
            if (comps[c].is_object() && comps[c].contains(kCoinsField))
                return "/objects/" + std::to_string(i) + "/components/" + std::to_string(c) + "/" +
                       kCoinsField;
    }
    return "";
}

bool IsCoin(const OrderedJson& entry) {
    return entry.value("template", "") == kCoinTemplate;
}

void AppendCoin(EditBuilder& b, const std::string& id) {
    const std::string list = CoinsList(b.work());
    // A level whose root has no coin field simply gets no listing; the coin object itself is still
    // added by the caller.
    if (list.empty()) return;
    const OrderedJson& l = b.work().at(Pointer(list));
    // The field may exist without being a list, for example as null. It is then replaced by a list
    // holding just this coin.
    if (!l.is_array()) return b.Set(list, OrderedJson::array({{{"ref", id}}}));
    // The index is spelled out instead of using "-", because undoing the insertion erases by
    // number.
    b.Insert(list + "/" + std::to_string(l.size()), OrderedJson{{"ref", id}});
}

// The level's start points are listed by their transforms, ball j at start j.
void AppendStart(EditBuilder& b, const std::string& id) {
    const OrderedJson& objects = b.work()["objects"];
    for (size_t i = 0; i < objects.size(); ++i) {
        if (objects[i].contains("parent")) continue;
        const OrderedJson& comps = objects[i].value("components", OrderedJson::array());
        for (size_t c = 0; c < comps.size(); ++c) {
            if (!comps[c].is_object() || !comps[c].contains("_startTransforms") ||
                !comps[c]["_startTransforms"].is_array())
                continue;
            const std::string list = "/objects/" + std::to_string(i) + "/components/" +
                                     std::to_string(c) + "/_startTransforms";
            // Appending keeps the existing starts at their indices, so the new one takes the next
            // number.
            b.Insert(list + "/" + std::to_string(comps[c]["_startTransforms"].size()),
                     OrderedJson{{"ref", id}, {"component", "Transform"}});
            // The insertion has changed the array being walked, and one listing is enough, so the
            // search ends at the first match.
            return;
        }
    }
}

}  // namespace

// Values that are whole and below 1e9 in magnitude are stored as integers, so 2.0f is written as
// 2. The rest go through text: 0.1f becomes "0.1", then the double nearest to 0.1, instead of the
// float's widened value.
OrderedJson ContentNumber(float v) {
    if (std::isfinite(v) && std::abs(v) < 1e9f && v == std::round(v))
        return static_cast<int64_t>(v);
    // The float's shortest spelling, so that 0.1f is written 0.1.
    char text[32];
    // to_chars writes no terminating zero, so the text is wrapped in a std::string before strtod
    // reads it.
    const auto end = std::to_chars(text, text + sizeof text, v).ptr;
    return std::strtod(std::string(text, end).c_str(), nullptr);
}

// Each character is escaped once in a single pass, so the "~" of an added "~1" is not escaped
// again: "a/b~c" becomes "a~1b~0c".
std::string PointerStep(const std::string& key) {
    std::string out;
    for (char c : key) {
        if (c == '~')
            out += "~0";
        else if (c == '/')
            out += "~1";
        else
            out += c;
    }
    return out;
}

void ApplyPatchValue(OrderedJson& doc, const std::string& pointer,
                     const std::optional<OrderedJson>& value, bool insert) {
    const Pointer ptr(pointer);
    // The empty pointer means the whole document, which has no parent to look up. With no value it
    // becomes null.
    if (ptr.empty()) {
        doc = value.value_or(OrderedJson());
        return;
    }
    // at() throws when the parent is missing, so containers on the way must be inserted by earlier
    // patches.
    OrderedJson& parent = doc.at(ptr.parent_pointer());
    const std::string& key = ptr.back();
    if (!value) {
        // Erasing from an array moves the later elements down by one, which matters to callers
        // holding several pointers into the same list.
        if (parent.is_array())
            parent.erase(static_cast<size_t>(std::stoul(key)));
        else
            parent.erase(key);
    } else if (insert) {
        if (parent.is_array()) {
            const size_t index = key == "-" ? parent.size() : std::stoul(key);
            parent.insert(parent.begin() + static_cast<std::ptrdiff_t>(index), *value);
        } else {
            parent[key] = *value;
        }
    } else {
        // A replacement requires the value to be there already; at() throws instead of creating
        // it.
        doc.at(ptr) = *value;
    }
}

bool LevelDocument::Parse(const std::string& text, std::string& error) {
    // With exceptions turned off, bad text yields a discarded value, which the next check reports.
    OrderedJson parsed = OrderedJson::parse(text, nullptr, false);
    if (parsed.is_discarded()) return error = "not JSON", false;
    if (!parsed.is_object() || !parsed.contains("objects") || !parsed["objects"].is_array())
        return error = "a level template needs an \"objects\" list", false;
    // The document is replaced only after the checks pass, so a failed Parse leaves the old
    // content in place. The entries inside "objects" are not checked here.
    json_ = std::move(parsed);
    return true;
}

LevelDocument LevelDocument::NewLevel(const std::string& name) {
    // The collider is a unit box, so "scale" alone sets the wall's size.
    const auto wall = [](const char* id, platform::Vector3 at, platform::Vector3 size) {
        return OrderedJson{
            {"id", id},
            {"parent", "level"},
            {"layer", "Walls"},
            {"tag", "Walls"},
            {"position", Vec(at)},
            {"scale", Vec(size)},
            {"components",
             {{{"type", "BoxCollider"}, {"size", {1, 1, 1}}},
              {{"type", "MeshFilter"}, {"mesh", "Cube"}},
              {{"type", "MeshRenderer"}, {"materials", {{{"asset", "materials/Wall.json"}}}}}}}};
    };
    // Start references are listed in the order 0 to 3, and their ids must match those of the start
    // objects added further down.
    OrderedJson starts = OrderedJson::array();
    for (int i = 0; i < 4; ++i)
        starts.push_back({{"ref", "start" + std::to_string(i)}, {"component", "Transform"}});
    OrderedJson objects = OrderedJson::array();
    objects.push_back(
        {{"id", "level"},
         {"name", name},
         {"components",
          {{{"type", "core.level.GameLevel"},
            {"_levelContainer", {{"levelInfo", {{"asset", "assets/levels/" + name + ".json"}}}}},
            {"_levelSize", 5},
            {"_startTransforms", starts},
            {kCoinsField, OrderedJson::array()},
            {"_backRenderer", {{"ref", "backdrop"}, {"component", "MeshRenderer"}}},
            {"_poofSFX", {{"template", "templates/fx/Poof.json"}}}},
           {{"type", "ShowHideItems"}}}}});
    objects.push_back({{"id", "backdrop"},
                       {"parent", "level"},
                       {"position", {0, 0, 3}},
                       {"scale", {14, 20, 1}},
                       {"components",
                        {{{"type", "MeshFilter"}, {"mesh", "Quad"}},
                         {{"type", "MeshRenderer"},
                          {"materials", {{{"asset", "materials/BackdropPeach.json"}}}}}}}});
    // The floor is centred at y = -4.5 with height 1, so its top is at -4. The starts at y = -3.6
    // sit 0.4 above it, spaced 0.6 apart around x = 0.
    objects.push_back(wall("floor", {0, -4.5f, 0}, {5.5f, 1, 1.2f}));
    const float startX[4] = {-0.9f, -0.3f, 0.3f, 0.9f};
    for (int i = 0; i < 4; ++i)
        objects.push_back({{"id", "start" + std::to_string(i)},
                           {"parent", "level"},
                           {"tag", "Start"},
                           {"position", Vec({startX[i], -3.6f, 0})}});
    objects.push_back({{"id", "finish"},
                       {"parent", "level"},
                       {"layer", "Triggers"},
                       {"tag", "Finish"},
                       {"position", {0, 2.5, 0}},
                       {"components",
                        {{{"type", "BoxCollider"}, {"size", {1.1, 1.2, 2}}, {"isTrigger", true}},
                         {{"type", "FinishTrigger"}}}}});
    objects.push_back({{"id", "flag"},
                       {"parent", "finish"},
                       {"position", {0, 0, 0.3}},
                       {"scale", {1.1, 1.1, 1.1}},
                       {"template", "templates/fx/FinishRing.json"}});
    return LevelDocument(OrderedJson{{"objects", objects}});
}

std::string LevelDocument::Text() const {
    return platform::FormatContent(json_);
}

// A linear search; when an id occurs twice, the first entry wins.
int LevelDocument::IndexOf(const std::string& id) const {
    const OrderedJson& objects = json_["objects"];
    for (size_t i = 0; i < objects.size(); ++i)
        if (objects[i].is_object() && objects[i].value("id", "") == id) return static_cast<int>(i);
    return -1;
}

// The result points into the document's own JSON, so it must not be kept across Apply, Revert or
// Parse.
const OrderedJson* LevelDocument::Find(const std::string& id) const {
    const int i = IndexOf(id);
    return i < 0 ? nullptr : &json_["objects"][static_cast<size_t>(i)];
}

std::vector<std::string> LevelDocument::Ids() const {
    std::vector<std::string> ids;
    for (const OrderedJson& o : json_["objects"])
        if (o.is_object() && o.contains("id") && o["id"].is_string())
            ids.push_back(o["id"].get<std::string>());
    return ids;
}

// The index is right only while the "objects" list keeps its order; look it up again after an edit
// that adds or removes entries.
std::string LevelDocument::PointerOf(const std::string& id) const {
    const int i = IndexOf(id);
    return i < 0 ? "" : "/objects/" + std::to_string(i);
}

// The given id is returned even when no object has it, so Duplicate and Delete check each result
// with IndexOf.
std::vector<std::string> LevelDocument::WithDescendants(const std::string& id) const {
    std::vector<std::string> out{id};
    // Children may come before their parents in the list: repeat until settled.
    for (size_t seen = 0; seen != out.size();) {
        seen = out.size();
        for (const OrderedJson& o : json_["objects"]) {
            const std::string oid = o.value("id", "");
            const std::string parent = o.contains("parent") && o["parent"].is_string()
                                           ? o["parent"].get<std::string>()
                                           : "";
            if (!parent.empty() && std::find(out.begin(), out.end(), parent) != out.end() &&
                std::find(out.begin(), out.end(), oid) == out.end())
                out.push_back(oid);
        }
    }
    return out;
}

std::string LevelDocument::FreshId(const std::string& id) const {
    return FreshAmong(id, IdSet(json_));
}

// An unknown id reads like an object without the key: zero for position and rotation, one for
// scale.
platform::Vector3 LevelDocument::Position(const std::string& id) const {
    const OrderedJson* o = Find(id);
    return o ? ReadVec(*o, "position", platform::Vector3(0)) : platform::Vector3(0);
}
platform::Vector3 LevelDocument::Rotation(const std::string& id) const {
    const OrderedJson* o = Find(id);
    return o ? ReadVec(*o, "rotation", platform::Vector3(0)) : platform::Vector3(0);
}
platform::Vector3 LevelDocument::Scale(const std::string& id) const {
    const OrderedJson* o = Find(id);
    return o ? ReadVec(*o, "scale", platform::Vector3(1)) : platform::Vector3(1);
}

Edit LevelDocument::SetField(const std::string& id, const std::string& pointer,
                             const OrderedJson& value) const {
    // The label holds both id and pointer, so repeated edits of one field share it, as
    // EditHistory::Do requires for merging.
    EditBuilder b(json_, "set " + id + pointer);
    const std::string at = PointerOf(id);
    if (at.empty()) return b.Take();
    // Objects missing on the way (an instance's first override) are made.
    const Pointer ptr(pointer);
    std::vector<std::string> parts;
    // Walking from the last step to the root and inserting at the front gives the steps in reading
    // order. They come back unescaped, so PointerStep is applied again when the path is rebuilt.
    for (Pointer p = ptr; !p.empty(); p = p.parent_pointer())
        parts.insert(parts.begin(), p.back());
    std::string path = at;
    // The last step is left to Set. For "/overrides/speed" only "overrides" is created if missing.
    // Writing i + 1 keeps the test from wrapping around when the pointer is empty.
    for (size_t i = 0; i + 1 < parts.size(); ++i) {
        path += "/" + PointerStep(parts[i]);
        if (!b.Has(path)) b.Insert(path, OrderedJson::object());
    }
    b.Set(at + pointer, value);
    return b.Take();
}

Edit LevelDocument::SetPose(const std::string& id, const std::optional<platform::Vector3>& position,
                            const std::optional<platform::Vector3>& rotation,
                            const std::optional<platform::Vector3>& scale) const {
    EditBuilder b(json_, "move " + id);
    const std::string at = PointerOf(id);
    if (at.empty()) return b.Take();
    // Each pose key gives its own patch. A drag that changes one key has a single patch and can
    // merge in the history; one that changes two keys cannot.
    if (position) b.Set(at + "/position", Vec(*position));
    if (rotation) b.Set(at + "/rotation", Vec(*rotation));
    if (scale) b.Set(at + "/scale", Vec(*scale));
    return b.Take();
}

// Entries without an id start from "object". A parent the entry already names is kept, and a
// `parent` argument that matches no object is ignored.
Edit LevelDocument::AddObject(OrderedJson entry, const std::string& parent) const {
    const std::string id = FreshId(entry.value("id", std::string("object")));
    EditBuilder b(json_, "add " + id);
    entry["id"] = id;
    if (!entry.contains("parent") && !parent.empty() && IndexOf(parent) >= 0) {
        // The id and the parent first, as the shipped levels write them.
        OrderedJson ordered{{"id", id}, {"parent", parent}};
        for (auto& [key, value] : entry.items())
            if (key != "id") ordered[key] = value;
        entry = std::move(ordered);
    }
    // The object is inserted before the references to it, so undo, running backwards, removes the
    // references first.
    b.Insert("/objects/" + std::to_string(json_["objects"].size()), entry);
    if (IsCoin(entry)) AppendCoin(b, id);
    if (entry.value("tag", "") == "Start") AppendStart(b, id);
    return b.Take();
}

Edit LevelDocument::Duplicate(const std::vector<std::string>& ids,
                              const platform::Vector3& offset) const {
    // Selecting both a parent and its child reaches the child twice; the check keeps it to one
    // copy.
    std::vector<std::string> copied;
    for (const std::string& id : ids)
        for (const std::string& d : WithDescendants(id))
            if (IndexOf(d) >= 0 && std::find(copied.begin(), copied.end(), d) == copied.end())
                copied.push_back(d);
    EditBuilder b(json_, "duplicate");
    std::set<std::string> taken = IdSet(json_);
    std::map<std::string, std::string> renamed;
    for (const std::string& id : copied) {
        const std::string fresh = FreshAmong(id, taken);
        // Each new name is reserved at once so that the next copy cannot get it: copying wall1 and
        // wall2 gives wall3 and wall4. All names are settled before copying starts, because a copy
        // may refer to an object later in the list.
        taken.insert(fresh);
        renamed[id] = fresh;
    }
    // In document order, so the copies keep the originals' order.
    for (const OrderedJson& o : json_["objects"]) {
        const std::string id = o.value("id", "");
        if (!renamed.count(id)) continue;
        OrderedJson copy = o;
        copy["id"] = renamed[id];
        const std::string parent =
            o.contains("parent") && o["parent"].is_string() ? o["parent"].get<std::string>() : "";
        // A child copied along with its parent is attached to the parent's copy and keeps its
        // position, since that copy already carries the offset. Only the topmost copies are moved;
        // they stay under the original parent, if any.
        if (renamed.count(parent)) {
            copy["parent"] = renamed[parent];
        } else {
            platform::Vector3 p = ReadVec(o, "position", platform::Vector3(0)) + offset;
            copy["position"] = Vec(p);
        }
        RemapRefs(copy, renamed);
        // The size comes from the working copy, which grows with each copy. The loop itself walks
        // json_, which does not change.
        b.Insert("/objects/" + std::to_string(b.work()["objects"].size()), copy);
        if (IsCoin(copy)) AppendCoin(b, renamed[id]);
    }
    return b.Take();
}

Edit LevelDocument::Delete(const std::vector<std::string>& ids) const {
    std::vector<std::string> gone;
    for (const std::string& id : ids)
        for (const std::string& d : WithDescendants(id))
            if (IndexOf(d) >= 0 && std::find(gone.begin(), gone.end(), d) == gone.end())
                gone.push_back(d);
    EditBuilder b(json_, "delete");
    if (gone.empty()) return b.Take();
    // References to something inside a deleted object, such as "claw/grip" when claw goes, count
    // as gone too.
    const auto isGone = [&](const std::string& ref) {
        for (const std::string& g : gone)
            if (NamesObject(ref, g)) return true;
        return false;
    };
    // References held by the objects that stay; last first, so that removing
    // a list entry leaves the pointers found before it valid.
    std::vector<std::string> refs;
    const OrderedJson& objects = json_["objects"];
    for (size_t i = 0; i < objects.size(); ++i)
        if (!isGone(objects[i].value("id", "")))
            FindRefs(objects[i], "/objects/" + std::to_string(i), isGone, refs);
    // If entries 1 and 3 of a list must go, 3 is removed first; removing 1 first would move the
    // other to index 2. References are handled before the objects, because their pointers contain
    // object indices that deletion would shift.
    for (auto it = refs.rbegin(); it != refs.rend(); ++it) {
        const Pointer p(*it);
        if (b.work().at(p.parent_pointer()).is_array())
            b.Remove(*it);
        else
            b.Set(*it, nullptr);
    }
    std::vector<int> indices;
    for (const std::string& g : gone)
        indices.push_back(IndexOf(g));
    // Sorting through reverse iterators gives descending order, so each removal leaves the smaller
    // indices still to come unchanged.
    std::sort(indices.rbegin(), indices.rend());
    for (int i : indices)
        b.Remove("/objects/" + std::to_string(i));
    return b.Take();
}

Edit LevelDocument::AppendToList(const std::string& listPointer, const OrderedJson& target) const {
    EditBuilder b(json_, "wire");
    // Missing objects on the way ("overrides", "components", the type) are made.
    const Pointer ptr(listPointer);
    std::vector<std::string> parts;
    for (Pointer p = ptr; !p.empty(); p = p.parent_pointer())
        parts.insert(parts.begin(), p.back());
    std::string at;
    for (size_t i = 0; i + 1 < parts.size(); ++i) {
        at += "/" + PointerStep(parts[i]);
        if (!b.Has(at)) b.Insert(at, OrderedJson::object());
    }
    // A value that exists but is not a list is replaced by a list with the target alone.
    if (!b.Has(listPointer) || !b.work().at(ptr).is_array()) {
        b.Set(listPointer, OrderedJson::array({target}));
    } else {
        const OrderedJson& list = b.work().at(ptr);
        // A target already in the list is not added again, and the edit may then have no patches.
        if (std::find(list.begin(), list.end(), target) == list.end())
            b.Insert(listPointer + "/" + std::to_string(list.size()), target);
    }
    return b.Take();
}

void LevelDocument::Apply(const Edit& edit) {
    for (const Patch& p : edit.patches)
        ApplyPatchValue(json_, p.pointer, p.after, !p.before.has_value());
}

// Revert swaps the roles of the two values: an insertion has no `before` and is erased, while a
// removal has no `after` and is inserted again. The order is reversed because each pointer fits
// the state its patch left behind.
void LevelDocument::Revert(const Edit& edit) {
    for (auto it = edit.patches.rbegin(); it != edit.patches.rend(); ++it)
        ApplyPatchValue(json_, it->pointer, it->before, !it->after.has_value());
}

std::vector<std::string> LevelDocument::CreatedIds(const Edit& edit) {
    std::vector<std::string> ids;
    for (const Patch& p : edit.patches) {
        // Only insertions of objects with an id are of interest; replacements and removals are
        // passed over.
        if (p.before || !p.after || !p.after->is_object() || !p.after->contains("id")) continue;
        // Exactly two slashes means a new entry of the list itself: "/objects/3" passes, while
        // "/objects/3/overrides" does not.
        if (p.pointer.rfind("/objects/", 0) != 0 ||
            std::count(p.pointer.begin(), p.pointer.end(), '/') != 2)
            continue;
        ids.push_back((*p.after)["id"].get<std::string>());
    }
    return ids;
}

// The history holds no reference to a document, so the same one must be passed to Do, Undo and
// Redo.
void EditHistory::Do(LevelDocument& doc, Edit edit, bool merge) {
    if (edit.empty()) return;
    // One field dragged over many frames is one step: the first value
    // before, the last after.
    if (merge && done_ == edits_.size() && done_ > 0 && saved_ != done_) {
        Edit& last = edits_.back();
        if (last.label == edit.label && last.patches.size() == 1 && edit.patches.size() == 1 &&
            last.patches[0].pointer == edit.patches[0].pointer && last.patches[0].after &&
            edit.patches[0].before) {
            doc.Apply(edit);
            // Only `after` moves on, so 1 -> 2 followed by 2 -> 3 becomes 1 -> 3. If the first
            // patch inserted the key, its missing `before` is kept and undo erases the key again.
            last.patches[0].after = edit.patches[0].after;
            return;
        }
    }
    doc.Apply(edit);
    edits_.resize(done_);
    // Saved at 5 and undone to 3, two new edits would bring done_ back to 5 with different
    // content. The out-of-range mark keeps dirty() true until the next MarkSaved.
    if (saved_ > done_) saved_ = SIZE_MAX;  // the saved state can no longer be reached
    edits_.push_back(std::move(edit));
    ++done_;
}

bool EditHistory::Undo(LevelDocument& doc) {
    if (!canUndo()) return false;
    // done_ counts the applied edits, so the last applied one is at done_ - 1. It stays in the
    // list for Redo.
    doc.Revert(edits_[--done_]);
    return true;
}

bool EditHistory::Redo(LevelDocument& doc) {
    if (!canRedo()) return false;
    // The edit at done_ is the first undone one; applying it again restores the state that later
    // edits in the list were built on.
    doc.Apply(edits_[done_++]);
    return true;
}

}  // namespace editor
