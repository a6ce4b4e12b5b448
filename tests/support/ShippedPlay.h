#pragma once
// Small steps for tests that play the shipped game through its screens.

#include "game/GameManager.h"
#include "game/PlayerData.h"
#include "levels/GameLevel.h"
#include "levels/LevelInfoSO.h"
#include "levels/LevelsManager.h"
#include "platform/app/Runtime.h"
#include "player/GameCore.h"

namespace testing_support {

// The player stands in the current level, which is still being played.
inline bool Placed() {
    return PlayerData::gameCore && !PlayerData::gameCore->balls().empty() &&
           !PlayerData::switchingLevel && core::level::LevelsManager::currentLevel() &&
           !GameManager::isFinished();
}

// The current level's catalogue id.
inline int CurrentId() {
    return core::level::LevelsManager::currentLevel()->levelContainer().levelInfo->idLevel();
}

// At least `seconds` of 60 Hz frames.
inline void RunSeconds(platform::Runtime& rt, float seconds) {
    rt.RunFrames(static_cast<int>(seconds * 60) + 1);
}

}  // namespace testing_support
