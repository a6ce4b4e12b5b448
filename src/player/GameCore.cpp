#include "player/GameCore.h"

#include "game/PlayerData.h"
#include "platform/core/Fields.h"
#include "platform/scene/Registry.h"
#include "player/BallMover.h"

void GameCore::Awake() { PlayerData::gameCore = this; }

int GameCore::CheckStickedBalls() const {
    int n = 0;
    for (const auto& b : _balls)
        if (b && b->currentState() == BallState::Sticked) ++n;
    return n;
}

void GameCore::CollectBalls(platform::SceneObject* player) {
    _balls.clear();
    if (!player) return;
    for (BallMover* b : player->GetComponentsInChildren<BallMover>()) _balls.emplace_back(b);
}

void GameCore::Describe(platform::Fields& f) { f("_balls", _balls); }

GLOOP_REGISTER(GameCore, "GameCore");
