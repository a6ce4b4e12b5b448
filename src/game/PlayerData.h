#pragma once
// Where behaviours that were never wired together find each other.

#include "platform/core/Object.h"

class GameManager;
class GameCore;
namespace core::level {
class GameLevel;
}

class PlayerData {
public:
    static inline platform::Ref<GameManager> gameManager;
    static inline platform::Ref<GameCore> gameCore;
    static inline platform::Ref<core::level::GameLevel> currentLevel;
    // True while a level moves to or from the camera.
    static inline bool switchingLevel = false;
    // The field of view the last shown level settled on; 0 for none yet.
    static inline float lastFov = 0;
    // Distance between level slots along +z.
    static inline float nextLevelOffsetZ = 10;

    static void Reset();
};
