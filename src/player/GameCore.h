#pragma once
// The player control. For now: the player's balls and the stuck-ball count
// that the balls' last-ball tint reads.

#include <vector>

#include "platform/core/Component.h"

class BallMover;

class GameCore : public platform::Behaviour {
public:
    void Awake() override;

    // How many of the player's balls are stuck; 0 before the player exists.
    int CheckStickedBalls() const;
    // Takes every ball of the player object, in hierarchy order.
    void CollectBalls(platform::SceneObject* player);
    const std::vector<platform::Ref<BallMover>>& balls() const { return _balls; }

    void Describe(platform::Fields& f) override;

private:
    std::vector<platform::Ref<BallMover>> _balls;
};
