#pragma once
// The player control: places the player at the level's start points, then
// turns the pointer into ball movement. A stuck player ball comes off only
// while another one still holds.

#include <vector>

#include "input/CrossInputs.h"
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/LayerMask.h"
#include "platform/scene/Template.h"

namespace platform {
class Camera;
namespace rope {
class Rope;
}
}  // namespace platform
class BallMover;

class GameCore : public platform::Behaviour {
public:
    static inline platform::Event<> GameWin;
    // The player tried to pull the last ball holding on; it stays (raised
    // each frame the press lasts).
    static inline platform::Event<BallMover*> onLastBallHeld;

    input::CrossPoint crossPoint;
    platform::Quaternion redEndRotation{1, 0, 0, 0};
    platform::Quaternion blueEndRotation{1, 0, 0, 0};

    void Awake() override;
    void Start() override;
    void Update() override;

    // How many of the player's balls are stuck; 0 before the player exists.
    int CheckStickedBalls() const;
    void ClearSelectedBall();
    // The tutorial was seen: remembered, and the pop-up hidden.
    void ClosePopup();

    // Takes every ball of the player object, in hierarchy order.
    void CollectBalls(platform::SceneObject* player);
    const std::vector<platform::Ref<BallMover>>& balls() const { return _balls; }
    BallMover* pickedBall() const { return _pickedBall.get(); }
    bool ballDragging() const { return _ballDragging; }
    platform::SceneObject* player() const { return _playerGO.get(); }

    void Describe(platform::Fields& f) override;

private:
    void PlayerInput();
    platform::Routine _MovePlayer();
    platform::Routine _ShowTutorial();

    platform::LayerMask _ballsLayer;
    platform::Ref<platform::rope::Rope> _trackedRope;
    platform::Ref<platform::SceneObject> _confettiFX;
    platform::Ref<platform::SceneObject> _collectFX;
    platform::Ref<platform::SceneObject> _tutorialGO;
    platform::Ref<platform::SceneObject> _playerGO;
    std::vector<platform::Ref<platform::Template>> _playerPrefabs;
    platform::Ref<platform::Transform> _playerTransform;
    platform::Ref<platform::Transform> _ropeParent;
    std::vector<platform::Ref<BallMover>> _balls;
    platform::Ref<BallMover> _pickedBall;
    platform::Ref<platform::Camera> _camera;
    bool _ballDragging = false;
    int firstParticle = 0;
    int lastParticle = 0;
    float _breakPeriod = 5;
    float _breakTime = 0;
    float _pulseTime = 0;
};
