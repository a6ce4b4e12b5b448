/*
 * Keeps the player's progress: it loads the record, brings it into range, and moves it on after
 * each win. The following level is chosen ahead of time in nextID, at initialization and again on
 * a win, so OnWin only has to promote it before choosing another.
 */
#include "levels/LevelsData.h"

#include <algorithm>
#include <limits>

#include <fmt/format.h>

#include "persistence/ObjectSaver.h"
#include "platform/core/Fields.h"
#include "platform/scene/Registry.h"

namespace data {

void LevelsData::Initialize() {
    // Copied before the load overwrites _data, so the authored values remain available as
    // fallbacks.
    const Data authored = _data;
    _data = ObjectSaver::Load(GetKey(), _data);
    RefuseStoredOutOfRange(authored);
    nextID = GetNextID();
}

void LevelsData::RefuseStoredOutOfRange(const Data& authored) {
    const int total = gameSettings() ? gameSettings()->totalLevels : 0;
    // A total of 0, from missing settings or an empty catalogue, turns the upper bound off;
    // negative indices are still refused.
    auto inCatalogue = [total](int id) { return id >= 0 && (total <= 0 || id < total); };
    std::string refused;
    if (!inCatalogue(_data.idLevel)) {
        const int fallback = inCatalogue(authored.idLevel) ? authored.idLevel : 0;
        refused = fmt::format("the level index {} is outside the catalogue of {} levels, entry {} is played",
                              _data.idLevel, total, fallback);
        _data.idLevel = fallback;
    }
    if (_data.playerLevel < 1) {
        const int fallback = std::max(authored.playerLevel, 1);
        if (!refused.empty()) refused += "; ";
        refused += fmt::format("the player level {} is below 1, level {} is shown", _data.playerLevel, fallback);
        _data.playerLevel = fallback;
    }
    if (!refused.empty())
        ObjectSaver::KeepAside<Data>(GetKey(), "the record under \"" + GetKey() + "\" is out of range: " + refused);
}

void LevelsData::Save() { ObjectSaver::Save(GetKey(), _data); }

void LevelsData::ResetData() { _data = Data{}; }

int LevelsData::GetIDLevel() const {
    const GameSettings* s = gameSettings();
    // Testing mode replaces just the index reported as played; GetNextID and OnWin keep working
    // from the stored one.
    return s && s->isTestingMode ? s->indexTestLevel : _data.idLevel;
}

int LevelsData::GetNextID() {
    const GameSettings* s = gameSettings();
    const int total = s ? s->totalLevels : 0;
    if (_data.randomLevels) return s ? s->GetRandomLevelID(_data.idLevel) : 0;
    // With 10 levels, index 8 leads to 9, and index 9 switches to random choice.
    if (_data.idLevel < total - 1) return _data.idLevel + 1;
    // The catalogue is exhausted: random choice from now on.
    _data.randomLevels = true;
    return s ? s->GetRandomLevelID(_data.idLevel) : 0;
}

void LevelsData::OnWin() {
    _data.idLevel = nextID;
    nextID = GetNextID();
    // The shown number stops growing rather than wrap negative.
    if (_data.playerLevel < std::numeric_limits<int>::max()) _data.playerLevel += 1;
    // Saved last, so the record includes the randomLevels flag that GetNextID may just have set.
    Save();
}

void LevelsData::Describe(platform::Fields& f) { f("_data", _data)("_gameSettings", _gameSettings); }

GLOOP_REGISTER(LevelsData, "data.LevelsData");

}  // namespace data
