/*
 * Static event lists that let raisers and listeners work without a reference to each other.
 * GameManager raises start, win and lose after it has updated its own flags. Subscriptions are
 * shared by the whole program, and Reset clears every list at once.
 */
#pragma once
// The game's four events: a level was defined, play started, won, lost.

#include "game/Containers.h"
#include "platform/core/Event.h"

class GameDelegate {
public:
    static inline platform::Event<core::level::LevelContainer, core::level::SceneContainer> onLevelInited;
    static inline platform::Event<> onStart;
    static inline platform::Event<> onWin;
    static inline platform::Event<> onLose;

    static void InvokeOnLevelInited(core::level::LevelContainer levelContainer,
                                    core::level::SceneContainer sceneContainer) {
        onLevelInited.Invoke(levelContainer, sceneContainer);
    }
    static void InvokeOnStart() { onStart.Invoke(); }
    static void InvokeOnWin() { onWin.Invoke(); }
    static void InvokeOnLose() { onLose.Invoke(); }

    static void Reset();
};
