/*
 * Tracks a set of objects in items_ and makes a new one when the set runs empty while the level is
 * in play. Start finds the level, adopts what it already holds and waits for its show; the first
 * show in front sets filled_, after which three paths can spawn: an object's own event, the frame
 * check in Update and the optional timer. All of them go through Spawn, which ends in Track, and
 * each object leaves the set through Untrack or Prune. The references can turn null, so they are
 * tested before use.
 */
#include "draggables/ObjectSpawner.h"

#include <algorithm>
#include <cmath>

#include "draggables/Box.h"
#include "draggables/Core.h"
#include "draggables/DraggableObject.h"
#include "levels/GameLevel.h"
#include "platform/core/Fields.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "platform/scene/Registry.h"
#include "platform/scene/SceneBuilder.h"
#include "platform/scene/Validation.h"

namespace DraggableObjects {

using core::level::GameLevel;

namespace {

// The name by which IsInvoking finds a pending tick, so that a second chain of ticks is not
// started.
constexpr const char* kTimer = "SpawnTimer";
// A level plays in the slot at z = 0; the preview waits a slot behind and a
// level on its way out slides toward the camera.
constexpr float kFrontSlotTolerance = 0.1f;

// A broken box stays in the level but is no longer one of the spawner's.
bool Whole(const DraggableObject* item) {
    // Objects other than boxes have no broken state and count as whole. Null does not, so callers
    // may pass a reference that has gone empty.
    const auto* box = dynamic_cast<const Box*>(item);
    return item && (!box || !box->Destructed());
}

}  // namespace

GameLevel* ObjectSpawner::level() const {
    return level_.get();
}

bool ObjectSpawner::InPlay() const {
    const GameLevel* l = level_.get();
    // A level at z 0.05 is in play, one at z -0.3 is not; without a level the answer is false.
    return l && std::fabs(l->transform().position().z) < kFrontSlotTolerance;
}

void ObjectSpawner::Start() {
    level_ = _gameLevel ? _gameLevel.get() : GetComponentInParent<GameLevel>();
    GameLevel* l = level_.get();
    if (!l) {
        platform::Log::Error("{}: the object spawner has no level to fill; it makes nothing",
                             gameObject()->name);
        return;
    }
    // Adopting comes before listening, so that the show finds the level's own objects in items_
    // and makes no extra one.
    Adopt();
    l->OnLevelShowed.Add(this, &ObjectSpawner::OnLevelShowed);
    // Remembered so that OnDestroy removes the listener only while it is still attached.
    listening_ = true;
}

void ObjectSpawner::Adopt() {
    // Only this level's objects: the preview and a level still hiding end
    // with their level, without a word, and would never be replaced.
    const platform::SceneObject* root = level_->gameObject();
    std::vector<DraggableObject*> found;
    switch (_objectType) {
        case ObjectType::Core:
            for (::Core* core : root->GetComponentsInChildren<::Core>())
                if (!core->destroyed()) found.push_back(core);
            break;
        case ObjectType::Box:
            // Boxes with items are boxes too.
            for (::Box* box : root->GetComponentsInChildren<::Box>())
                found.push_back(box);
            break;
        // These two kinds adopt nothing, so their items_ is empty at the first show and an object
        // is made then, whatever boxes the level holds.
        case ObjectType::ItemBox:
        case ObjectType::AllBoxesType:
            break;
    }
    for (DraggableObject* item : found)
        if (Whole(item)) Track(item);
}

void ObjectSpawner::Track(DraggableObject* item) {
    items_.emplace_back(item);
    item->OnDestroyed.Add(this, &ObjectSpawner::OnItemDestroyed);
    if (auto* box = dynamic_cast<::Box*>(item)) {
        // The box's event is taken as a copy, extended and set back, which keeps the listeners it
        // already had. Without SetOnDestructed the addition would stay in the copy.
        platform::Event<> listeners = box->OnDestructed();
        // The callback holds a reference and not the bare pointer, because the box may be gone by
        // the time it runs.
        platform::Ref<DraggableObject> broken(item);
        listeners.Add(this, std::function<void()>([this, broken] {
                          if (DraggableObject* b = broken.get()) OnItemDestroyed(b);
                      }));
        box->SetOnDestructed(listeners);
    }
}

void ObjectSpawner::Untrack(DraggableObject* item) {
    // Both listeners go, so a box that was broken and is destroyed later does not report a second
    // time and cause another spawn.
    item->OnDestroyed.Remove(this, &ObjectSpawner::OnItemDestroyed);
    if (auto* box = dynamic_cast<::Box*>(item)) {
        platform::Event<> listeners = box->OnDestructed();
        listeners.RemoveAll(this);
        box->SetOnDestructed(listeners);
    }
    // Drops references that have gone empty along with the item itself.
    std::erase_if(
        items_, [item](const platform::Ref<DraggableObject>& r) { return !r || r.get() == item; });
}

void ObjectSpawner::Prune() {
    // The broken ones are gathered first because Untrack erases from items_, which must not happen
    // while the loop walks it.
    std::vector<DraggableObject*> broken;
    for (const auto& r : items_)
        if (r && !Whole(r.get())) broken.push_back(r.get());
    for (DraggableObject* item : broken)
        Untrack(item);
    std::erase_if(items_, [](const platform::Ref<DraggableObject>& r) { return !r; });
}

std::vector<DraggableObject*> ObjectSpawner::items() const {
    std::vector<DraggableObject*> out;
    for (const auto& r : items_)
        if (Whole(r.get())) out.push_back(r.get());
    return out;
}

void ObjectSpawner::OnItemDestroyed(DraggableObject* item) {
    // The item leaves the set before the test for empty. With two boxes tracked, breaking the
    // first leaves one and makes nothing; breaking the second leaves none and spawns.
    Untrack(item);
    Prune();
    if (items_.empty() && filled_ && InPlay()) Spawn();
}

void ObjectSpawner::OnLevelShowed() {
    // The preview shows itself a slot behind: it is not played and gets
    // nothing.
    if (!InPlay()) return;
    // The first show in front is the only one acted on. A show behind the front slot returned
    // above and keeps the listener for the later one.
    if (GameLevel* l = level_.get()) l->OnLevelShowed.Remove(this, &ObjectSpawner::OnLevelShowed);
    listening_ = false;
    filled_ = true;
    // Objects lost between Start and the show must not count as filling the slot.
    Prune();
    if (items_.empty()) Spawn();
    // The first timed object comes a full interval after the show, not with it.
    if (_spawnByTiming && !IsInvoking(kTimer)) Invoke(kTimer, _spawnInterval, [this] { Tick(); });
}

void ObjectSpawner::Tick() {
    Prune();
    // Adds at most one object per tick. With a cap of 3, two whole objects allow one more and
    // three allow none.
    if (InPlay() && static_cast<int>(items_.size()) < _maxObjects) Spawn();
    // Reschedules even when nothing was added, so the timer goes on while the level is full or out
    // of play.
    Invoke(kTimer, _spawnInterval, [this] { Tick(); });
}

void ObjectSpawner::Update() {
    // Objects that went without OnDestroyed (destroyed outright, or broken
    // before a listener could hear it) are replaced here.
    if (!filled_ || items_.empty()) return;
    // Only a set that empties in this very call leads to a spawn. A failed Spawn leaves it empty,
    // so the attempt and its error message are not repeated every frame.
    Prune();
    if (items_.empty() && InPlay()) Spawn();
}

const Item* ObjectSpawner::EntryToSpawn() const {
    const ItemContainer* c = _itemContainer.get();
    // Null here makes Spawn log an error and give up.
    if (!c) return nullptr;
    switch (_objectType) {
        case ObjectType::Core:
            return &c->Core;
        case ObjectType::Box:
            return &c->Box;
        case ObjectType::ItemBox:
            return &c->ItemBox;
        case ObjectType::AllBoxesType:
            // Drawn anew for each object: below 0.5 gives the plain box, the rest the box with an
            // item.
            return platform::Random::value() < 0.5f ? &c->Box : &c->ItemBox;
    }
    return nullptr;
}

DraggableObject* ObjectSpawner::Spawn() {
    const Item* entry = EntryToSpawn();
    platform::Template* source = entry ? entry->Object.get() : nullptr;
    if (!source) {
        platform::Log::Error("{}: the object spawner has no template to make", gameObject()->name);
        return nullptr;
    }
    // Read once, so that the object and its effect appear at the same pose.
    const platform::Vector3 at = transform().position();
    const platform::Quaternion turn = transform().rotation();
    platform::SceneObject* made = platform::Instantiate(source, at, turn);
    // Only the root of the copy is searched; a draggable further down does not count, and the copy
    // is destroyed again.
    DraggableObject* item = made ? made->GetComponent<DraggableObject>() : nullptr;
    if (!item) {
        platform::Log::Error("{}: {} has no draggable object at its root", gameObject()->name,
                             source->path());
        if (made) platform::Destroy(made);
        return nullptr;
    }
    // Fresh, so this only frees it: dynamic, falling, and cooling down. It
    // is parented afterwards, so that its start parent is the level: it goes
    // with the level and comes back under it when a ball lets go of it.
    item->Detach();
    if (GameLevel* l = level_.get()) made->transform().SetParent(&l->transform(), true);
    // Tracked once nothing more can fail, so a half-made object never enters items_.
    Track(item);
    if (platform::Template* fx = _spawnFX.get()) platform::Instantiate(fx, at, turn);
    return item;
}

// The level and the objects can outlive the spawner, so its callbacks must be taken off them here.
void ObjectSpawner::OnDestroy() {
    if (GameLevel* l = level_.get(); l && listening_)
        l->OnLevelShowed.Remove(this, &ObjectSpawner::OnLevelShowed);
    // A separate list, because Untrack shrinks items_ during the loop.
    std::vector<DraggableObject*> left;
    for (const auto& r : items_)
        if (r) left.push_back(r.get());
    for (DraggableObject* item : left)
        Untrack(item);
}

void ObjectSpawner::Validate(platform::ValidationReport& report) {
    if (!_gameLevel && !GetComponentInParent<GameLevel>())
        report.Problem("_gameLevel",
                       "the spawner needs its level: set it, or place the spawner in one");
    if (!_itemContainer) {
        report.Problem("_itemContainer", "the spawner needs the templates it makes");
    } else {
        const ItemContainer& c = *_itemContainer;
        // The mixed kind may draw either box, so it needs both templates.
        const bool box = _objectType == ObjectType::Box || _objectType == ObjectType::AllBoxesType;
        const bool itemBox =
            _objectType == ObjectType::ItemBox || _objectType == ObjectType::AllBoxesType;
        if (_objectType == ObjectType::Core && !c.Core.Object)
            report.Problem("_itemContainer", "its Core entry has no template to make");
        if (box && !c.Box.Object)
            report.Problem("_itemContainer", "its Box entry has no template to make");
        if (itemBox && !c.ItemBox.Object)
            report.Problem("_itemContainer", "its ItemBox entry has no template to make");
    }
    // Written as a negated test so that a value that is not a number is reported too.
    if (_spawnByTiming && !(_spawnInterval > 0))
        report.Problem("_spawnInterval", "timed spawning needs an interval above 0 seconds");
    if (_maxObjects < 1) report.Problem("_maxObjects", "at least 1: the spawner keeps one object");
}

void ObjectSpawner::Describe(platform::Fields& f) {
    f("_objectType", _objectType)("_itemContainer", _itemContainer)("_gameLevel", _gameLevel)(
        "_spawnByTiming", _spawnByTiming)("_spawnInterval", _spawnInterval)(
        "_maxObjects", _maxObjects)("_spawnFX", _spawnFX);
}

GLOOP_REGISTER(ObjectSpawner, "DraggableObjects.ObjectSpawner");

}  // namespace DraggableObjects
