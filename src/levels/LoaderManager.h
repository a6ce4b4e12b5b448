#pragma once
// The level catalogue and the loads: the main scene, and the pair of level
// instances (current level and next-level preview).

#include <vector>

#include "levels/GameSettings.h"
#include "levels/LevelInfoSO.h"
#include "levels/LevelsData.h"
#include "persistence/IValidate.h"
#include "persistence/ScriptableAsset.h"
#include "platform/core/SceneObject.h"

namespace core::loading {

class LoaderManager : public engine::ScriptableAsset, public engine::IValidate {
public:
    data::LevelsData* LevelsData() const { return _levelsData.get(); }
    GameSettings* settings() const { return _settings.get(); }
    const std::vector<platform::Ref<LevelInfoSO>>& levels() const { return _levels; }
    int totalLevels() const { return static_cast<int>(_levels.size()); }

    // Starts an asynchronous load of the main scene, replacing all scenes.
    void LoadMainScene();
    // Places the preview two slots out and the current level one slot out;
    // returns the current level's root. `parent` is not used.
    platform::SceneObject* LoadLevel(platform::Transform* parent = nullptr);
    // The catalogue entry at `index`; an index outside the catalogue is
    // logged and entry 0 is used instead. Null only for an empty catalogue.
    LevelInfoSO* GetLevelInfo(int index) const;

    void Validate(platform::ValidationReport& report) override;
    void Describe(platform::Fields& f) override;

private:
    platform::SceneObject* InstantiateLevel(int index, float z) const;

    platform::Ref<GameSettings> _settings;
    platform::Ref<data::LevelsData> _levelsData;
    std::vector<platform::Ref<LevelInfoSO>> _levels;
};

}  // namespace core::loading
