#pragma once
// Keeps a level supplied with carriable objects of one kind: cores, boxes,
// boxes with items, or either box at random. It adopts the matching objects
// its own level holds, fills its slot once that level has shown itself in
// front, makes a new object when the last one it tracks is destroyed (or,
// for a box, broken), and may add more on one timer, up to a cap.

#include <vector>

#include "draggables/ItemContainer.h"
#include "platform/core/Component.h"

namespace core::level {
class GameLevel;
}

namespace DraggableObjects {

class DraggableObject;

class ObjectSpawner : public platform::Behaviour {
public:
    ObjectType _objectType = ObjectType::Core;
    platform::Ref<ItemContainer> _itemContainer;
    // The level whose show fills the slot; empty: the level the spawner
    // stands in.
    platform::Ref<core::level::GameLevel> _gameLevel;
    bool _spawnByTiming = false;
    float _spawnInterval = 2;
    // The timer adds nothing while this many of the spawner's objects are
    // whole, so timed spawning never floods a level.
    int _maxObjects = 3;
    // Played where each object appears; optional.
    platform::Ref<platform::Template> _spawnFX;

    // Makes one object at the spawner's pose, inside its level, and tracks
    // it; null when the container has no usable template.
    DraggableObject* Spawn();
    // A tracked object destroyed itself: the last one is replaced at once.
    void OnItemDestroyed(DraggableObject* item);

    // The tracked objects still whole, in the order they were taken on.
    std::vector<DraggableObject*> items() const;
    // The level the spawner serves (authored or found among its parents).
    core::level::GameLevel* level() const;
    // The level has shown itself in front: the slot has been filled once.
    bool filled() const { return filled_; }

    void Start() override;
    void Update() override;
    void OnDestroy() override;
    void Validate(platform::ValidationReport& report) override;
    void Describe(platform::Fields& f) override;

private:
    // The level's whole cores (for a core spawner) or boxes (for a box one).
    void Adopt();
    void Track(DraggableObject* item);
    // Stops listening to `item` and forgets it.
    void Untrack(DraggableObject* item);
    // Forgets objects that are gone or broken without a word.
    void Prune();
    void OnLevelShowed();
    // One timer per spawner: it reschedules itself and adds an object when
    // there is room under the cap.
    void Tick();
    // The level stands in the front slot: not the preview behind it, not one
    // sliding in or hiding on its way out.
    bool InPlay() const;
    const Item* EntryToSpawn() const;

    std::vector<platform::Ref<DraggableObject>> items_;
    platform::Ref<core::level::GameLevel> level_;
    bool listening_ = false;
    bool filled_ = false;
};

}  // namespace DraggableObjects
