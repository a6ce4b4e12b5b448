#pragma once
// Named moments at which a level switches parts of itself on and off.

#include <array>
#include <cstdint>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Fields.h"

enum class Actions : int32_t { onStartLevel = 0, onRedFinish = 1, onBlueFinish = 2, onButton = 3 };
constexpr std::array<platform::EnumMember, 4> MembersOf(Actions) {
    return {{{"onStartLevel", 0}, {"onRedFinish", 1}, {"onBlueFinish", 2}, {"onButton", 3}}};
}

struct ItemAction {
    Actions actionName = Actions::onStartLevel;
    std::vector<platform::Ref<platform::SceneObject>> _enablingGO;
    std::vector<platform::Ref<platform::SceneObject>> _disablingGO;
    void Describe(platform::Fields& f);
};

class ShowHideItems : public platform::Behaviour {
public:
    std::vector<ItemAction> itemActions;

    // Runs the last entry of that name: activates, then deactivates.
    void DoAction(Actions action);

    void Describe(platform::Fields& f) override;
};
