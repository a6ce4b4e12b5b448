/*
 * Drops the subscribers of all four game events on a static reset.
 */
#include "game/GameDelegate.h"

#include "platform/core/StaticState.h"

void GameDelegate::Reset() {
    onLevelInited.Clear();
    onStart.Clear();
    onWin.Clear();
    onLose.Clear();
}

static platform::StaticReset s_reset{&GameDelegate::Reset};
