#pragma once
// A level template held as its JSON, objects by id, changed only through
// edits: small patches (a JSON pointer, the value before, the value after)
// that the history can take back exactly. The editor builds the level from
// this document after every edit; the play never writes to it.

#include <optional>
#include <string>
#include <vector>

#include "platform/core/JsonRead.h"
#include "platform/core/Math.h"

namespace editor {

using platform::OrderedJson;

// One change at a JSON pointer. No `before`: the value was inserted (a new
// key, or an array element at that index); no `after`: it was removed.
struct Patch {
    std::string pointer;
    std::optional<OrderedJson> before;
    std::optional<OrderedJson> after;
};

// What one user action changed, in the order it was applied.
struct Edit {
    std::string label;
    std::vector<Patch> patches;
    bool empty() const { return patches.empty(); }
};

class LevelDocument {
public:
    LevelDocument() = default;
    explicit LevelDocument(OrderedJson document) : json_(std::move(document)) {}

    // Parses a level template's text; false with `error` set when it is not
    // a JSON object with an "objects" list.
    bool Parse(const std::string& text, std::string& error);
    // A new level: a root with the level component, a backdrop, a floor,
    // four start points and a finish.
    static LevelDocument NewLevel(const std::string& name);

    const OrderedJson& json() const { return json_; }
    // The canonical text, as the content formatter writes it.
    std::string Text() const;

    // Index of the object entry with this id in "objects", or -1.
    int IndexOf(const std::string& id) const;
    const OrderedJson* Find(const std::string& id) const;
    std::vector<std::string> Ids() const;
    // "/objects/<index>" for an id (empty when there is none).
    std::string PointerOf(const std::string& id) const;
    // Ids of the object and everything parented under it, the object first.
    std::vector<std::string> WithDescendants(const std::string& id) const;
    // A free id from `id`'s name: "wall3" -> one above the highest "wallN".
    std::string FreshId(const std::string& id) const;

    // The object's pose as authored (missing keys read as their defaults).
    platform::Vector3 Position(const std::string& id) const;
    platform::Vector3 Rotation(const std::string& id) const;  // Euler degrees
    platform::Vector3 Scale(const std::string& id) const;

    // ---- edits: each returns the edit, not yet applied ----------------------
    // The value at `pointer` inside the object ("/components/0/_levelSize"),
    // making the objects on the way that are missing.
    Edit SetField(const std::string& id, const std::string& pointer,
                  const OrderedJson& value) const;
    // Any of the three pose keys; unchanged keys are left out of the edit.
    Edit SetPose(const std::string& id, const std::optional<platform::Vector3>& position,
                 const std::optional<platform::Vector3>& rotation,
                 const std::optional<platform::Vector3>& scale) const;
    // Appends `entry` (its id made fresh, parented under `parent` unless it
    // names one) and lists coins with the level's coins, start points with
    // its starts.
    Edit AddObject(OrderedJson entry, const std::string& parent) const;
    // Copies of the objects and their children with fresh ids, moved by
    // `offset`; references among the copied objects point at the copies.
    Edit Duplicate(const std::vector<std::string>& ids, const platform::Vector3& offset) const;
    // Removes the objects with their children and every reference to them
    // (a list loses the entry, a single reference becomes null).
    Edit Delete(const std::vector<std::string>& ids) const;
    // Appends `target` ({"ref": ...}) to the list at `listPointer`, a
    // pointer from the document's root; creates the list when missing.
    Edit AppendToList(const std::string& listPointer, const OrderedJson& target) const;

    // Applies the patches in order / takes them back in reverse order.
    void Apply(const Edit& edit);
    void Revert(const Edit& edit);

    // The ids an edit created (the last added/duplicated objects).
    static std::vector<std::string> CreatedIds(const Edit& edit);

private:
    OrderedJson json_ = OrderedJson{{"objects", OrderedJson::array()}};
};

// A number as content writes it: whole numbers without a fraction, others
// in the float's shortest spelling (0.1, not 0.10000000149011612).
OrderedJson ContentNumber(float v);

// A key as one step of a JSON pointer ("~" and "/" escaped).
std::string PointerStep(const std::string& key);

// Writes a patch into `doc`: the value at its pointer becomes `value`
// (inserted when `insert`, removed when there is no value).
void ApplyPatchValue(OrderedJson& doc, const std::string& pointer,
                     const std::optional<OrderedJson>& value, bool insert);

// Undo and redo over one document: an edit made after undoing drops the
// undone ones.
class EditHistory {
public:
    // `merge`: an edit of the same single value as the last one (a field
    // being dragged) joins it instead of making a step of its own.
    void Do(LevelDocument& doc, Edit edit, bool merge = false);
    bool Undo(LevelDocument& doc);
    bool Redo(LevelDocument& doc);
    bool canUndo() const { return done_ > 0; }
    bool canRedo() const { return done_ < edits_.size(); }
    // Changes since the last MarkSaved.
    bool dirty() const { return done_ != saved_; }
    void MarkSaved() { saved_ = done_; }
    size_t size() const { return edits_.size(); }
    const Edit* Last() const { return done_ > 0 ? &edits_[done_ - 1] : nullptr; }

private:
    std::vector<Edit> edits_;
    size_t done_ = 0;
    size_t saved_ = 0;
};

}  // namespace editor
