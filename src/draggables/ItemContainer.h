#pragma once
// The templates of the hidden items of boxes (sword, key, core) and of what
// spawners make (core, box, box with item), each with its icon.

#include <array>
#include <string>

#include "platform/core/Fields.h"
#include "platform/scene/DataAsset.h"
#include "platform/scene/Template.h"

namespace DraggableObjects {

enum class ItemType : int32_t { Random = 0, Sword = 1, Key = 2, Core = 3 };
constexpr std::array<platform::EnumMember, 4> MembersOf(ItemType) {
    return {{{"Random", 0}, {"Sword", 1}, {"Key", 2}, {"Core", 3}}};
}
enum class ObjectType : int32_t { Core = 0, Box = 1, ItemBox = 2, AllBoxesType = 3 };
constexpr std::array<platform::EnumMember, 4> MembersOf(ObjectType) {
    return {{{"Core", 0}, {"Box", 1}, {"ItemBox", 2}, {"AllBoxesType", 3}}};
}

struct Item {
    // A template whose root carries a draggable object.
    platform::Ref<platform::Template> Object;
    // A picture (content path) shown on a box hiding this item.
    std::string Icon;

    void Describe(platform::Fields& f) { f("Object", Object).Path("Icon", Icon); }
};

class ItemContainer : public platform::DataAsset {
public:
    Item Sword, Key, Core, Box, ItemBox;

    // The entry of a hidden item; null for Random.
    const Item* ForItem(ItemType type) const;

    void Validate(platform::ValidationReport& report) override;
    void Describe(platform::Fields& f) override {
        f("Sword", Sword)("Key", Key)("Core", Core)("Box", Box)("ItemBox", ItemBox);
    }
};

}  // namespace DraggableObjects
