#pragma once
// A box hiding an item (a sword, a key or a core, or one of them at random)
// whose icon it shows; breaking the box frees the item.

#include "draggables/Box.h"
#include "draggables/ItemContainer.h"

namespace platform {
class SpriteRenderer;
}

namespace DraggableObjects {

class BoxWithItem : public Box {
public:
    ItemType itemType() const { return _itemType; }
    DraggableObject* item() const { return _item.get(); }
    const ItemContainer* itemContainer() const { return _itemContainer.get(); }

    void Start() override;
    void Destruct() override;
    void Validate(platform::ValidationReport& report) override;
    void Describe(platform::Fields& f) override;

private:
    ItemType _itemType = ItemType::Random;
    platform::Ref<ItemContainer> _itemContainer;
    platform::Ref<platform::SpriteRenderer> _spriteRenderer;
    // Made at start, waiting inactive inside the box.
    platform::Ref<DraggableObject> _item;
};

}  // namespace DraggableObjects
