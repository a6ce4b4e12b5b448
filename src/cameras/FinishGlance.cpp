#include "cameras/FinishGlance.h"

#include "cameras/VirtualCamerasManager.h"
#include "game/FinishTrigger.h"
#include "levels/GameLevel.h"
#include "levels/LevelsManager.h"
#include "platform/core/Fields.h"
#include "platform/core/SceneObject.h"
#include "platform/scene/Registry.h"
#include "platform/scene/Validation.h"

namespace engine::camera {

namespace {
// The level manager places the level within a frame or two of the scene's start.
constexpr int kFramesToFindLevel = 10;
// A level arrives in a second of real time (GameLevel's show); the way back
// needs most of what is left.
constexpr float kLongestGlance = 0.5f;
}  // namespace

void FinishGlance::Start() {
    StartRoutine(Glance());
}

platform::Routine FinishGlance::Glance() {
    core::level::GameLevel* level = nullptr;
    for (int i = 0; i < kFramesToFindLevel && !level; ++i) {
        level = core::level::LevelsManager::currentLevel();
        if (!level) co_await platform::NextFrame{};
    }
    VirtualCamerasManager* info = _camerasInfo.get();
    if (!level || !info) co_return;
    const auto finishes = level->gameObject()->GetComponentsInChildren<FinishTrigger>();
    if (finishes.empty()) co_return;
    platform::Transform* finish = &finishes.front()->transform();
    if (!info->SetFollow(finish, _glanceTag) || !info->SetLookAt(finish, _glanceTag)) co_return;
    info->SwitchTo(_glanceTag);
    co_await platform::RealSeconds{_glanceSeconds};
    info->SwitchTo(_defaultTag);
}

void FinishGlance::Validate(platform::ValidationReport& report) {
    if (!_camerasInfo) report.Problem("_camerasInfo", "the glance needs the views manager");
    if (_glanceSeconds < 0) report.Problem("_glanceSeconds", "must not be negative");
    // The level's show waits for the camera only once it has arrived.
    if (_glanceSeconds > kLongestGlance)
        report.Problem("_glanceSeconds",
                       "too long: the camera would not be back when the level has arrived");
}

void FinishGlance::Describe(platform::Fields& f) {
    f("_camerasInfo", _camerasInfo)("_glanceTag", _glanceTag)("_defaultTag", _defaultTag)(
        "_glanceSeconds", _glanceSeconds);
}

GLOOP_REGISTER(FinishGlance, "engine.camera.FinishGlance");

}  // namespace engine::camera
