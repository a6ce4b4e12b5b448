#pragma once
// The player's coin wallet: the saved total and the coins collected in the
// level being played. Every change is saved at once and then announced.

#include <string>

#include "persistence/DataContracts.h"
#include "persistence/ScriptableAsset.h"
#include "platform/core/Event.h"
#include "store/Data.h"
#include "store/ParametersUpdate.h"

namespace engine::coin {

class CoinsData : public engine::ScriptableAsset,
                  public virtual engine::IResetData,
                  public IAwake,
                  public data::IData {
public:
    ~CoinsData() override;

    // Puts the total back to initCoins and clears the level's count; saved
    // and announced like any other change.
    void ResetData() override;
    void OnAwake() override { Initialize(); }
    std::string GetKey() const override { return "CoinsData.json"; }
    void Initialize() override;
    // False (with an error line) when nothing was written; the in-memory
    // total stays what it is either way.
    void Save() override;

    // False for a non-positive amount or one that would take the total past
    // the largest int; nothing changes then.
    bool AddCoins(int amount);
    // False for a non-positive amount or one larger than the total.
    bool RemoveCoins(int amount);
    void OnStartLevel() { coinsCollected = 0; }

    int totalCoins() const { return _data.totalCoins; }

    platform::Event<ParametersUpdate> onUpdate;
    int coinsCollected = 0;
    int initCoins = 0;

    void Validate(platform::ValidationReport& report) override;
    void Describe(platform::Fields& f) override;

private:
    Data _data;
};

}  // namespace engine::coin
