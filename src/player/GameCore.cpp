/*
 * Places the player, then turns presses into ball drags. Start() runs _MovePlayer(), which waits
 * for the level, spawns the player, fills the ball list and turns rope collisions back on last.
 * Update() hands a held press to PlayerInput() and otherwise lets the picked ball go. A drag does
 * not move the ball from here: it writes needState once and needPosition each frame, and the ball
 * acts on them.
 */
#include "player/GameCore.h"

#include "game/GameManager.h"
#include "game/PlayerData.h"
#include "input/ClickAndDrag.h"
#include "levels/GameLevel.h"
#include "levels/LevelsData.h"
#include "levels/LevelsManager.h"
#include "platform/core/Fields.h"
#include "platform/core/Log.h"
#include "platform/core/StaticState.h"
#include "platform/input/Pointer.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Camera.h"
#include "platform/rope/Rope.h"
#include "platform/rope/Solver.h"
#include "platform/scene/Registry.h"
#include "platform/scene/SceneBuilder.h"
#include "platform/storage/StoredSettings.h"
#include "player/BallMover.h"
#include "store/CharacterLook.h"

using platform::Vector3;

static platform::StaticReset s_reset{[] { GameCore::onLastBallHeld.Clear(); }};

void GameCore::Awake() {
    PlayerData::gameCore = this;
    _camera = platform::Camera::main();
}

void GameCore::Start() { StartRoutine(_MovePlayer()); }

void GameCore::Update() {
    if (input::ClickAndDrag::isClickedDown && GameManager::isPlaying()) {
        PlayerInput();
        return;
    }
    // Reached when the press ends and also when play stops in the middle of a drag; either one
    // lets the ball go.
    if (BallMover* ball = _pickedBall.get(); ball && ball->selected) ClearSelectedBall();
}

void GameCore::PlayerInput() {
    if (!_camera) _camera = platform::Camera::main();
    crossPoint = input::CrossInputs::GetCrossPoint(_camera);
    // A running drag skips the ray test below, so the ball stays picked even when the pointer gets
    // ahead of it.
    if (_ballDragging) {
        // A pointer ray that misses the working plane keeps the last target
        // instead of steering the ball to the world origin.
        if (BallMover* ball = _pickedBall.get(); ball && crossPoint.isReached) ball->needPosition = crossPoint.point;
        return;
    }
    platform::Camera* cam = _camera.get();
    if (!cam) return;
    const Vector3 pointer = platform::Pointer::position3();
    const Vector3 far = cam->ScreenToWorldPoint(Vector3(pointer.x, pointer.y, cam->farClipPlane));
    platform::RaycastHit hit;
    // The line runs from the camera to the far-plane point under the pointer and tests the balls
    // layer only, so objects on other layers do not block a pick.
    if (!platform::Physics::Linecast(cam->transform().position(), far, hit, _ballsLayer)) return;
    BallMover* ball = hit.collider ? hit.collider->gameObject()->GetComponentInParent<BallMover>() : nullptr;
    _pickedBall = ball;
    if (!ball) return;
    // With two balls stuck the count is 2 and either can be pulled; once one is off, the count is
    // 1 and the other is refused. A ball that is not stuck can be picked at any count.
    if (ball->PlayerBall() && CheckStickedBalls() <= 1 && ball->currentState() == BallState::Sticked) {
        _pickedBall.reset();  // the last one holding on stays
        // _ballDragging is still false here, so the same press is tried again next frame and
        // succeeds once another ball holds.
        onLastBallHeld.Invoke(ball);
        return;
    }
    // A ball gliding to the finish or recovering keeps its state, though it is still selected and
    // still receives the drag's target.
    if (ball->currentState() != BallState::Finish && ball->currentState() != BallState::Recovering)
        ball->needState = BallState::Picked;
    ball->selected = true;
    // Without a point on the plane the ball's own position is the target, so the drag does not
    // start toward an old one.
    ball->needPosition = crossPoint.isReached ? crossPoint.point : ball->transform().position();
    _ballDragging = true;
}

int GameCore::CheckStickedBalls() const {
    int n = 0;
    for (const auto& b : _balls)
        if (b && b->currentState() == BallState::Sticked) ++n;
    return n;
}

void GameCore::ClearSelectedBall() {
    if (BallMover* ball = _pickedBall.get()) ball->selected = false;
    _pickedBall.reset();
    _ballDragging = false;
}

void GameCore::ClosePopup() {
    platform::StoredSettings::SetInt("tutorial", 1);
    if (platform::SceneObject* popup = _tutorialGO.get()) popup->SetActive(false);
}

void GameCore::CollectBalls(platform::SceneObject* player) {
    _balls.clear();
    if (!player) return;
    for (BallMover* b : player->GetComponentsInChildren<BallMover>()) _balls.emplace_back(b);
}

platform::Routine GameCore::_MovePlayer() {
    // Raised here and then awaited until it is lowered, so the level and its start points are read
    // only after the switch is over.
    PlayerData::switchingLevel = true;
    while (PlayerData::switchingLevel) co_await platform::NextFrame{};

    core::level::GameLevel* level = core::level::LevelsManager::currentLevel();
    if (!level || level->startTransforms().size() < 4) {
        platform::Log::Error("The player cannot be placed: the level needs four start points");
        co_return;
    }
    Vector3 p[4];
    for (int j = 0; j < 4; ++j) {
        // A missing start transform counts as the origin instead of stopping the placement, and it
        // enters the mean below as such.
        platform::Transform* t = level->startTransforms()[j].get();
        p[j] = t ? t->localPosition() : Vector3(0);
    }
    const Vector3 mean = (p[0] + p[1] + p[2] + p[3]) * 0.25f;
    const GameManager* gm = PlayerData::gameManager.get();
    const int playerLevel = gm && gm->levelsData() ? gm->levelsData()->playerLevel() : 1;
    if (_playerPrefabs.size() < 2) {
        platform::Log::Error("The player control needs two player templates");
        co_return;
    }
    // The parity of the level picks the template: level 4 gives 0, level 5 gives 1. Without level
    // data the level counts as 1.
    platform::SceneObject* player = platform::Instantiate(_playerPrefabs[playerLevel % 2].get(), mean,
                                                          platform::IdentityRotation());
    _playerGO = player;
    if (!player) co_return;
    CollectBalls(player);
    if (auto* look = GetComponent<store::CharacterLook>()) look->Apply(player);
    // A solver shared by several ropes is listed once per rope, which only sets the same flags
    // again. The list holds references because a solver may be gone after the waits below.
    std::vector<platform::Ref<platform::rope::Solver>> solvers;
    for (platform::rope::Rope* rope : player->GetComponentsInChildren<platform::rope::Rope>())
        if (platform::rope::Solver* s = rope->solver()) solvers.emplace_back(s);
    // Rope collisions stay off while the balls jump to their start points and probe for walls.
    for (auto& s : solvers) {
        s->collideWithColliders = false;
        s->collideParticles = false;
    }
    // Ball j goes to start point j, so the hierarchy order of the balls decides which one stands
    // where. Balls past the fourth stay where the template put them.
    for (size_t j = 0; j < _balls.size() && j < 4; ++j)
        if (BallMover* b = _balls[j].get()) b->MoveToStartPoint(Vector3(p[j].x, p[j].y, 0));
    co_await platform::NextFixedStep{};
    // Other code runs during each wait, so a ball may be gone by its turn. The list itself must
    // not be refilled before this loop ends.
    for (auto& b : _balls) {
        if (!b) continue;
        if (platform::Rigidbody* rb = b->_rigidbody.get()) b->WallsCheck(rb->position());
        co_await platform::NextFixedStep{};
    }
    co_await platform::RealSeconds{1};
    for (auto& s : solvers) {
        if (!s) continue;
        s->collideWithColliders = true;
        s->collideParticles = true;
    }
}

platform::Routine GameCore::_ShowTutorial() {
    co_await platform::RealSeconds{1};
    if (platform::SceneObject* popup = _tutorialGO.get()) popup->SetActive(true);
}

void GameCore::Describe(platform::Fields& f) {
    f("_ballsLayer", _ballsLayer)("_trackedRope", _trackedRope)("_confettiFX", _confettiFX)("_collectFX", _collectFX)(
        "_tutorialGO", _tutorialGO)("_playerPrefabs", _playerPrefabs)("_playerTransform", _playerTransform)(
        "_ropeParent", _ropeParent)("_breakPeriod", _breakPeriod);
}

GLOOP_REGISTER(GameCore, "GameCore");
