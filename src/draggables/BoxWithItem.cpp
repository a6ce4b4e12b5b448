/*
 * Puts an item inside a breakable box. Start settles the item's type, makes the item from the
 * container's template as an inactive child and shows its icon on the box. Destruct breaks the box
 * first, then activates the item and moves it out, to the parent the box had at its start.
 */
#include "draggables/BoxWithItem.h"

#include "platform/core/Fields.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/SceneObject.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/scene/Registry.h"
#include "platform/scene/SceneBuilder.h"
#include "platform/scene/Validation.h"

namespace DraggableObjects {

void BoxWithItem::Start() {
    Box::Start();
    if (_itemType == ItemType::Random) {
        // Sword, Key and Core alike: the values after Random, in order.
        _itemType = static_cast<ItemType>(platform::Random::Range(1, 4));
    }
    const Item* entry = _itemContainer ? _itemContainer->ForItem(_itemType) : nullptr;
    if (!entry || !entry->Object) {
        platform::Log::Error("{}: the box has no item template to hide", gameObject()->name);
        // Leaves the item empty: the box still breaks, but nothing comes out.
        return;
    }
    platform::SceneObject* made = platform::Instantiate(entry->Object.get(), transform().position(),
                                                        transform().rotation(), &transform());
    // Empty too when the template's root has no DraggableObject; Destruct then stops after hiding
    // the icon.
    _item = made ? made->GetComponent<DraggableObject>() : nullptr;
    if (platform::SpriteRenderer* icon = _spriteRenderer.get()) icon->sprite = entry->Icon;
    if (made) made->SetActive(false);
}

void BoxWithItem::Destruct() {
    // The base has the same guard, but its return ends only the base call. Without this one, a
    // second call would release the item again, even out of a ball that carries it by then.
    if (Destructed()) return;
    Box::Destruct();
    if (platform::SpriteRenderer* icon = _spriteRenderer.get()) icon->SetEnabled(false);
    DraggableObject* item = _item.get();
    if (!item) return;
    item->gameObject()->SetActive(true);
    item->Detach();
    // Comes after Detach, which sets the parent the item itself remembers; in the other order that
    // parent would win.
    item->transform().SetParent(_startParent.get(), true);
}

void BoxWithItem::Validate(platform::ValidationReport& report) {
    Box::Validate(report);
    if (!_itemContainer)
        report.Problem("_itemContainer", "a box with an item needs the item container");
}

void BoxWithItem::Describe(platform::Fields& f) {
    Box::Describe(f);
    f("_itemType", _itemType)("_itemContainer", _itemContainer)("_spriteRenderer", _spriteRenderer);
}

GLOOP_REGISTER(BoxWithItem, "DraggableObjects.BoxWithItem");

}  // namespace DraggableObjects
