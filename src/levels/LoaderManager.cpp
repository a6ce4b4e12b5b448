/*
 * Starts the load of the main scene and builds the two level instances a play uses, the current
 * level and the preview of the next one. LoadLevel takes both indices from the progress asset;
 * each passes through GetLevelInfo, which turns an index outside the catalogue into entry 0, and
 * then through InstantiateLevel, which places the template on the z axis. Validate checks the same
 * catalogue and asset links that the loads depend on, and can also correct the level count kept in
 * the settings.
 */
#include "levels/LoaderManager.h"

#include "game/PlayerData.h"
#include "platform/core/Fields.h"
#include "platform/core/Log.h"
#include "platform/scene/Registry.h"
#include "platform/scene/SceneBuilder.h"
#include "platform/scene/SceneManager.h"

using platform::Log;

namespace core::loading {

void LoaderManager::LoadMainScene() {
    platform::Scenes::Load(_settings ? _settings->mainSceneName() : "Main", true);
}

LevelInfoSO* LoaderManager::GetLevelInfo(int index) const {
    if (_levels.empty()) {
        Log::Error("The level catalogue is empty");
        return nullptr;
    }
    if (index < 0 || index >= totalLevels()) {
        Log::Error("The level index {} is outside the catalogue of {} levels; entry 0 is played instead",
                   index, totalLevels());
        index = 0;
    }
    // The entry itself may be an empty reference, so InstantiateLevel tests the result before it
    // uses it.
    return _levels[index].get();
}

platform::SceneObject* LoaderManager::InstantiateLevel(int index, float z) const {
    LevelInfoSO* info = GetLevelInfo(index);
    if (!info || !info->levelPrefab()) return nullptr;
    return platform::Instantiate(info->levelPrefab(), platform::Vector3(0, 0, z),
                                 platform::IdentityRotation());
}

platform::SceneObject* LoaderManager::LoadLevel(platform::Transform* /*parent*/) {
    if (!_levelsData) {
        Log::Error("The loader has no level progress asset");
        return nullptr;
    }
    const float slot = PlayerData::nextLevelOffsetZ;
    // With a slot of 30 the preview stands at z = 60 and the current level at z = 30. The
    // preview's root is not handed back, and a preview that could not be made does not stop the
    // current level.
    InstantiateLevel(_levelsData->nextID, slot * 2);
    return InstantiateLevel(_levelsData->GetIDLevel(), slot);
}

void LoaderManager::Validate(platform::ValidationReport& report) {
    for (size_t i = 0; i < _levels.size(); ++i) {
        if (!_levels[i]) {
            report.Problem("_levels[" + std::to_string(i) + "]", "empty catalogue entry");
        } else if (!_levels[i]->levelPrefab()) {
            // InstantiateLevel returns null for such an entry, so no level would appear when its
            // index comes up.
            report.Problem("_levels[" + std::to_string(i) + "]", "the entry has no level template");
        }
    }
    if (!_settings) {
        report.Problem("_settings", "the loader needs the game settings");
        return;
    }
    // The settings always count the catalogue.
    if (_settings->totalLevels != totalLevels()) {
        report.Problem("_settings", "GameSettings.totalLevels is " + std::to_string(_settings->totalLevels) +
                                        " but the catalogue has " + std::to_string(totalLevels()) + " entries");
        // Set right here, unless this is a changed file being checked: its
        // settings are the running game's, and the file may be refused.
        if (!report.candidate()) _settings->totalLevels = totalLevels();
    }
    if (!_levelsData) report.Problem("_levelsData", "the loader needs the level progress asset");
}

void LoaderManager::Describe(platform::Fields& f) {
    f("_settings", _settings)("_levelsData", _levelsData)("_levels", _levels);
}

GLOOP_REGISTER(LoaderManager, "core.loading.LoaderManager");

}  // namespace core::loading
