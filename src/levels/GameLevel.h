#pragma once
// A level's root: its authored data (catalogue entry, start points, coins,
// size) and the moves that bring it into view and send it off.

#include <vector>

#include "game/Containers.h"
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/scene/Template.h"

namespace platform {
class Camera;
class Renderer;
}  // namespace platform
class ShowHideItems;

namespace core::level {

class LevelsManager;

class GameLevel : public platform::Behaviour {
public:
    const LevelContainer& levelContainer() const { return _levelContainer; }
    const std::vector<platform::Ref<platform::Transform>>& startTransforms() const { return _startTransforms; }
    float levelSize() const { return _levelSize; }
    // The coins the level was authored with (collected ones included).
    int coinCount() const { return static_cast<int>(_coinsGO.size()); }

    platform::Ref<ShowHideItems> showHideItems;
    platform::Ref<LevelsManager> levelsManager;
    SceneContainer sceneContainer;
    // Raised when the show sequence is over (the object spawners listen).
    platform::Event<> OnLevelShowed;

    void Awake() override;
    void ShowLevel();
    void HideLevel();
    virtual LevelContainer Initialize(LevelsManager* manager, SceneContainer container);

    // The field of view for this level on the current screen.
    float TargetFieldOfView() const;

    void Describe(platform::Fields& f) override;

private:
    platform::Routine ShowSequence();
    platform::Routine HideSequence();
    void MoveToZ(float z);

    LevelContainer _levelContainer;
    std::vector<platform::Ref<platform::Transform>> _startTransforms;
    platform::Ref<platform::Renderer> _backRenderer;
    float _levelSize = 3;
    std::vector<platform::Ref<platform::SceneObject>> _coinsGO;
    platform::Ref<platform::Template> _poofSFX;
    platform::Ref<platform::Camera> _cam;
    float _startZ = 0, _endZ = 0, _currentZ = 0;
};

}  // namespace core::level
