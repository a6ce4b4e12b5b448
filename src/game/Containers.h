#pragma once
// The records handed around when a level is defined.

#include "platform/core/Object.h"

namespace platform {
class Fields;
}

class GameManager;
class LevelInfoSO;

namespace core::level {

struct LevelContainer {
    platform::Ref<LevelInfoSO> levelInfo;
    void Describe(platform::Fields& f);
};

struct SceneContainer {
    platform::Ref<GameManager> gameManager;
    void Describe(platform::Fields& f);
};

}  // namespace core::level
