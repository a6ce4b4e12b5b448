#include "levels/LevelChecks.h"

#include <fmt/format.h>

#include <map>
#include <optional>
#include <set>

#include "draggables/BoxWithItem.h"
#include "draggables/ItemContainer.h"
#include "draggables/Key.h"
#include "levels/GameLevel.h"
#include "obstacles/Door.h"
#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "platform/scene/Content.h"
#include "platform/scene/SceneBuilder.h"
#include "platform/scene/Template.h"
#include "platform/scene/Validation.h"
#include "platform/scene/Validator.h"

namespace core::level {

namespace {

// A place in the level that brings a key of one colour: a key lying there,
// or a box hiding one.
struct KeySource {
    const platform::SceneObject* object;
    std::string field;
    std::string what;
    KeyType type;
};

// The colour of the key a template makes, built dormant and thrown away;
// none when its root carries no key. `known` keeps the answers of one level.
using KnownKeys = std::map<const platform::Template*, std::optional<KeyType>>;
std::optional<KeyType> TemplateKeyType(const platform::Template& source, KnownKeys& known) {
    if (auto it = known.find(&source); it != known.end()) return it->second;
    platform::ValidationReport ignored;  // the template's own check reports these
    platform::SceneBuilder builder(platform::Content::Get(), platform::World::Get(), source.path(),
                                   0, ignored);
    std::vector<platform::SceneObject*> roots = builder.Build(source.document());
    std::optional<KeyType> type;
    if (roots.size() == 1)
        if (const Key* key = roots.front()->GetComponent<Key>()) type = key->Type();
    for (platform::SceneObject* r : roots)
        platform::World::Get().DestroyImmediate(r);
    known[&source] = type;
    return type;
}

std::vector<KeySource> KeySources(const platform::SceneObject& level) {
    std::vector<KeySource> sources;
    KnownKeys known;
    for (const Key* key : level.GetComponentsInChildren<Key>(true))
        sources.push_back({key->gameObject(), "_type", "this key's", key->Type()});
    using DraggableObjects::BoxWithItem;
    using DraggableObjects::ItemType;
    for (const BoxWithItem* box : level.GetComponentsInChildren<BoxWithItem>(true)) {
        // A box with a random item may hold a key or not: it is counted as
        // neither, so no door relies on it.
        if (box->itemType() != ItemType::Key || !box->itemContainer()) continue;
        const platform::Template* source = box->itemContainer()->Key.Object.get();
        if (!source) continue;  // the item container's own check says so
        if (std::optional<KeyType> type = TemplateKeyType(*source, known))
            sources.push_back({box->gameObject(), "_itemType", "its hidden key's", *type});
    }
    return sources;
}

void CheckLevelTrees(const std::vector<platform::SceneObject*>& roots,
                     const platform::SceneBuilder& builder, platform::ValidationReport& report) {
    for (const platform::SceneObject* root : roots)
        if (root->GetComponent<GameLevel>()) CheckLevel(*root, builder, report);
}

const bool s_added = platform::AddTreeCheck(&CheckLevelTrees);

}  // namespace

std::string KeyTypeName(KeyType type) {
    switch (type) {
        case KeyType::Gold:
            return "Gold";
        case KeyType::Green:
            return "Green";
        case KeyType::Red:
            return "Red";
    }
    return fmt::format("KeyType {}", static_cast<int>(type));
}

void CheckLevel(const platform::SceneObject& level, const platform::SceneBuilder& builder,
                platform::ValidationReport& report) {
    const std::vector<Obstacles::Door*> doors =
        level.GetComponentsInChildren<Obstacles::Door>(true);
    const std::vector<KeySource> keys = KeySources(level);
    std::set<KeyType> doorColours, keyColours;
    for (const Obstacles::Door* door : doors)
        doorColours.insert(door->keyType());
    for (const KeySource& key : keys)
        keyColours.insert(key.type);
    for (const KeySource& key : keys)
        if (!doorColours.contains(key.type))
            report.Add({builder.file(), builder.IdOf(key.object), key.field,
                        fmt::format("no door of {} colour ({}) in the level", key.what,
                                    KeyTypeName(key.type))});
    for (const Obstacles::Door* door : doors)
        if (!keyColours.contains(door->keyType()))
            report.Add({builder.file(), builder.IdOf(door->gameObject()), "_keyType",
                        fmt::format("no key of this door's colour ({}) in the level",
                                    KeyTypeName(door->keyType()))});
}

}  // namespace core::level
