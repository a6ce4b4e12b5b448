#include "levels/LevelsData.h"

#include "persistence/ObjectSaver.h"
#include "platform/core/Fields.h"
#include "platform/scene/Registry.h"

namespace data {

void LevelsData::Initialize() {
    _data = ObjectSaver::Load(GetKey(), _data);
    nextID = GetNextID();
}

void LevelsData::Save() { ObjectSaver::Save(GetKey(), _data); }

void LevelsData::ResetData() { _data = Data{}; }

int LevelsData::GetIDLevel() const {
    const GameSettings* s = gameSettings();
    return s && s->isTestingMode ? s->indexTestLevel : _data.idLevel;
}

int LevelsData::GetNextID() {
    const GameSettings* s = gameSettings();
    const int total = s ? s->totalLevels : 0;
    if (_data.randomLevels) return s ? s->GetRandomLevelID(_data.idLevel) : 0;
    if (_data.idLevel < total - 1) return _data.idLevel + 1;
    // The catalogue is exhausted: random choice from now on.
    _data.randomLevels = true;
    return s ? s->GetRandomLevelID(_data.idLevel) : 0;
}

void LevelsData::OnWin() {
    _data.idLevel = nextID;
    nextID = GetNextID();
    _data.playerLevel += 1;
    Save();
}

void LevelsData::Describe(platform::Fields& f) { f("_data", _data)("_gameSettings", _gameSettings); }

GLOOP_REGISTER(LevelsData, "data.LevelsData");

}  // namespace data
