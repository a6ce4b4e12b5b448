/*
 * Looks up the entry for an action and switches its two lists of scene objects on and off.
 */
#include "obstacles/ShowHideItems.h"

#include "platform/core/Fields.h"
#include "platform/scene/Registry.h"

void ItemAction::Describe(platform::Fields& f) {
    f("actionName", actionName)("_enablingGO", _enablingGO)("_disablingGO", _disablingGO);
}

void ShowHideItems::DoAction(Actions action) {
    const ItemAction* chosen = nullptr;
    // The scan runs to the end, so a later duplicate replaces an earlier match.
    for (const ItemAction& a : itemActions)
        if (a.actionName == action) chosen = &a;
    if (!chosen) return;
    for (const auto& o : chosen->_enablingGO)
        if (o) o->SetActive(true);
    // Coming second, this list wins: an object named in both ends up inactive.
    for (const auto& o : chosen->_disablingGO)
        if (o) o->SetActive(false);
}

void ShowHideItems::Describe(platform::Fields& f) { f("itemActions", itemActions); }

GLOOP_REGISTER(ShowHideItems, "ShowHideItems");
