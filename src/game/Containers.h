#pragma once
// The records handed around when a level is defined.

#include "platform/core/Object.h"

class GameManager;
class LevelInfoSO;

namespace core::level {

struct LevelContainer {
    platform::Ref<LevelInfoSO> levelInfo;
};

struct SceneContainer {
    platform::Ref<GameManager> gameManager;
};

}  // namespace core::level
