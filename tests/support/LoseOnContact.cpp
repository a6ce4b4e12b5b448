/*
 * Turns a trigger entry by a collider on a masked layer into a lost level; Describe exposes the
 * mask under its field name.
 */
#include "support/LoseOnContact.h"

#include "game/GameManager.h"
#include "game/PlayerData.h"
#include "platform/core/Fields.h"
#include "platform/core/SceneObject.h"
#include "platform/physics/Collider.h"
#include "platform/scene/Registry.h"

namespace testing_support {

void LoseOnContact::OnTriggerEnter(platform::Collider* other) {
    if (!other || !_bodyMask.Contains(other->gameObject()->layer)) return;
    // Counted before the manager is looked up, so a contact counts even without one.
    ++touches;
    if (GameManager* gm = PlayerData::gameManager.get()) gm->MakeLost();
}

void LoseOnContact::Describe(platform::Fields& f) {
    f("_bodyMask", _bodyMask);
}

GLOOP_REGISTER(LoseOnContact, "test.LoseOnContact");

}  // namespace testing_support
