/*
 * Turns a player-tagged collider's entry into a win, unless the game is already finished or no
 * manager is set.
 */
#include "game/FinishTrigger.h"

#include "game/GameManager.h"
#include "game/PlayerData.h"
#include "game/Tags.h"
#include "platform/physics/Collider.h"
#include "platform/scene/Registry.h"

void FinishTrigger::OnTriggerEnter(platform::Collider* other) {
    if (!other || !other->CompareTag(Tags::_Player) || GameManager::isFinished()) return;
    if (GameManager* gm = PlayerData::gameManager.get()) gm->MakeWin();
}

GLOOP_REGISTER(FinishTrigger, "FinishTrigger");
