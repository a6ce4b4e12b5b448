#pragma once
// The player's level progress: which catalogue entry is current, which comes
// next, and the ever-growing level number shown to the player.

#include <string>

#include "levels/GameSettings.h"
#include "persistence/Data.h"
#include "persistence/DataContracts.h"
#include "persistence/ScriptableAsset.h"

namespace data {

class LevelsData : public engine::ScriptableAsset,
                   public IAwake,
                   public virtual engine::IResetData,
                   public IData {
public:
    void OnAwake() override { Initialize(); }
    void ResetData() override;
    std::string GetKey() const override { return "LevelsData.json"; }
    void Initialize() override;
    void Save() override;

    int playerLevel() const { return _data.playerLevel; }
    int idLevel() const { return GetIDLevel(); }
    GameSettings* gameSettings() const { return _gameSettings.get(); }
    const Data& data() const { return _data; }

    // The catalogue index played as the current level.
    int GetIDLevel() const;
    // The catalogue index that follows the current one; switches to random
    // choice once the catalogue is exhausted.
    int GetNextID();
    void OnWin();
    void OnLost() {}

    // Catalogue index of the level after the current one; chosen at every wake.
    int nextID = -1;

    void Describe(platform::Fields& f) override;

private:
    // Makes the values read from the save safe to index with, once, here.
    void RefuseStoredOutOfRange(const Data& authored);

    Data _data;
    platform::Ref<GameSettings> _gameSettings;
};

}  // namespace data
