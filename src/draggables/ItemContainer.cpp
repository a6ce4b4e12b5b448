/*
 * Looks up the entry for a kind of hidden item and reports, for each of the five entries, a
 * template that is not set.
 */
#include "draggables/ItemContainer.h"

#include "platform/scene/Registry.h"
#include "platform/scene/Validation.h"

namespace DraggableObjects {

const Item* ItemContainer::ForItem(ItemType type) const {
    switch (type) {
        case ItemType::Sword:
            return &Sword;
        case ItemType::Key:
            return &Key;
        case ItemType::Core:
            return &Core;
        // Random names no item of its own, so callers must be ready for null.
        case ItemType::Random:
            break;
    }
    return nullptr;
}

void ItemContainer::Validate(platform::ValidationReport& report) {
    // The names go along so that a problem points at its field, as in Key.Object.
    const std::pair<const char*, const Item*> entries[] = {
        {"Sword", &Sword}, {"Key", &Key}, {"Core", &Core}, {"Box", &Box}, {"ItemBox", &ItemBox}};
    for (const auto& [name, item] : entries)
        if (!item->Object) report.Problem(std::string(name) + ".Object", "needs a template");
}

GLOOP_REGISTER(ItemContainer, "DraggableObjects.ItemContainer");

}  // namespace DraggableObjects
