#pragma once
// Content documents shared by the game-state and level tests: the game
// settings, the level progress asset and a main scene holding the input
// switch and the game manager.

#include <fmt/format.h>

#include <string>

namespace testing_support {

struct SettingsDoc {
    int totalLevels = 3;
    int startRandomLevel = 0;
    bool isTestingMode = false;
    int indexTestLevel = 0;
};

// The record the editor authored, used when nothing is stored yet.
struct ProgressDoc {
    int idLevel = 0;
    int playerLevel = 1;
    bool randomLevels = false;
};

inline std::string GameSettingsJson(const SettingsDoc& s) {
    return fmt::format(R"({{
  "type": "GameSettings",
  "isTestingMode": {},
  "indexTestLevel": {},
  "totalLevels": {},
  "startRandomLevel": {}
}})",
                       s.isTestingMode, s.indexTestLevel, s.totalLevels, s.startRandomLevel);
}

inline std::string LevelsDataJson(const ProgressDoc& d) {
    return fmt::format(R"({{
  "type": "data.LevelsData",
  "_data": {{ "idLevel": {}, "playerLevel": {}, "randomLevels": {} }},
  "_gameSettings": {{ "asset": "assets/GameSettings.json" }}
}})",
                       d.idLevel, d.playerLevel, d.randomLevels);
}

// Input starts switched off, as in the shipped main scene.
inline std::string MainSceneJson() {
    return R"({"objects": [
  {"id": "inputs", "name": "ControllerInputs",
   "components": [{"type": "input.ControllerInputs", "_initEnableInputs": false}]},
  {"id": "gameManager", "name": "GameManager",
   "components": [{"type": "GameManager", "_levelsData": {"asset": "assets/LevelsData.json"}}]}
]})";
}

// Where the level progress is saved, relative to the data directory.
inline constexpr const char* kProgressSaveFile = "data/data.DataLevelsData.json.json";

}  // namespace testing_support
