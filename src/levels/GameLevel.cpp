#include "levels/GameLevel.h"

#include <algorithm>

#include "game/PlayerData.h"
#include "levels/LevelInfoSO.h"
#include "levels/LevelsManager.h"
#include "obstacles/ShowHideItems.h"
#include "platform/core/Fields.h"
#include "platform/core/Screen.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "platform/render/Camera.h"
#include "platform/render/CameraBrain.h"
#include "platform/render/Renderer.h"
#include "platform/scene/Registry.h"
#include "platform/scene/SceneBuilder.h"

using platform::Time;

namespace core::level {

namespace {
float Lerp(float a, float b, float s) {
    return a + (b - a) * std::clamp(s, 0.0f, 1.0f);
}
}  // namespace

void GameLevel::Awake() {
    showHideItems = GetComponent<ShowHideItems>();
    _cam = platform::Camera::main();
    if (platform::Camera* cam = _cam.get()) _endZ = cam->transform().position().z;
    for (const auto& coin : _coinsGO)
        if (coin) coin->SetActive(false);
    StartRoutine(ShowSequence());
}

void GameLevel::ShowLevel() {
    StartRoutine(ShowSequence());
}

void GameLevel::HideLevel() {
    PlayerData::switchingLevel = true;
    StartRoutine(HideSequence());
}

LevelContainer GameLevel::Initialize(LevelsManager* manager, SceneContainer container) {
    levelsManager = manager;
    sceneContainer = container;
    return _levelContainer;
}

float GameLevel::TargetFieldOfView() const {
    // The view keeps the level's width on portrait screens; a window wider than
    // 9:16 keeps the 9:16 height instead, or a landscape window would show a
    // thin slice of a level built upright (11 degrees at 960x540).
    const float aspect =
        std::max(16.0f / 9.0f, static_cast<float>(platform::Screen::height) /
                                   static_cast<float>(std::max(1, platform::Screen::width)));
    return aspect * 35 * std::sqrt(_levelSize / 5) * 0.5625f;
}

void GameLevel::MoveToZ(float z) {
    platform::Vector3 p = transform().position();
    p.z = z;
    transform().SetPosition(p);
}

platform::Routine GameLevel::ShowSequence() {
    _currentZ = transform().position().z;
    const float startZ = _currentZ;
    const float F = TargetFieldOfView();
    if (platform::Camera* cam = _cam.get())
        cam->fieldOfView = PlayerData::lastFov != 0 ? PlayerData::lastFov : F;
    const float Z = startZ - PlayerData::nextLevelOffsetZ;
    co_await platform::RealSeconds{0.5f};
    for (float t = 0; t < 1;) {
        const float s = t * t * (3 - 2 * t);
        if (platform::Camera* cam = _cam.get()) cam->fieldOfView = Lerp(cam->fieldOfView, F, s);
        _currentZ = Lerp(startZ, Z, s);
        MoveToZ(_currentZ);
        t += 2 * Time::unscaledDeltaTime;
        co_await platform::NextFrame{};
    }
    MoveToZ(Z);
    _currentZ = Z;
    if (platform::Camera* cam = _cam.get()) cam->fieldOfView = F;
    PlayerData::lastFov = F;
    // A view that moved the camera (a look at the finish) is over by now; the
    // last hair of its way back is cut, so the camera stands still on the
    // level's view before the player is placed and can act, on the same
    // frame as with no views at all.
    if (platform::Camera* cam = _cam.get())
        if (auto* brain = cam->GetComponent<platform::CameraBrain>(); brain && !brain->isSettled())
            brain->Cut();
    PlayerData::switchingLevel = false;
    if (Z < 0.1f) {
        for (const auto& coin : _coinsGO) {
            if (!coin) continue;
            if (platform::Template* poof = _poofSFX.get())
                platform::Instantiate(poof,
                                      coin->transform().position() + platform::Vector3(0, 0.5f, 0),
                                      platform::IdentityRotation());
            coin->SetActive(true);
            co_await platform::RealSeconds{0.1f};
        }
        if (ShowHideItems* items = showHideItems.get()) items->DoAction(Actions::onStartLevel);
    }
    OnLevelShowed.Invoke();
}

platform::Routine GameLevel::HideSequence() {
    _startZ = _currentZ = transform().position().z;
    float t = 0;
    do {
        _currentZ = Lerp(_startZ, _endZ, t);
        if (platform::Renderer* back = _backRenderer.get()) back->SetEnabled(false);
        MoveToZ(_currentZ);
        co_await platform::NextFrame{};
        t += 2 * Time::unscaledDeltaTime;
    } while (t < 1);
    MoveToZ(_endZ);
    platform::World::Get().Destroy(gameObject());
}

void GameLevel::Describe(platform::Fields& f) {
    f("_levelContainer", _levelContainer)("_startTransforms", _startTransforms)(
        "_backRenderer", _backRenderer)("_levelSize", _levelSize)("_coinsGO", _coinsGO)("_poofSFX",
                                                                                        _poofSFX);
}

GLOOP_REGISTER(GameLevel, "core.level.GameLevel");

}  // namespace core::level
