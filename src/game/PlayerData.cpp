/*
 * Empties the shared references and returns the level switching values to their declared defaults.
 */
#include "game/PlayerData.h"

#include "platform/core/StaticState.h"

void PlayerData::Reset() {
    gameManager.reset();
    gameCore.reset();
    currentLevel.reset();
    switchingLevel = false;
    lastFov = 0;
    nextLevelOffsetZ = 10;
}

static platform::StaticReset s_reset{&PlayerData::Reset};
