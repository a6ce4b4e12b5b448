#pragma once
// Content documents shared by the game-state and level tests: the game
// settings, the level progress asset, a main scene holding the input
// switch and the game manager, and a one-level catalogue with a coin.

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

// A one-level catalogue for the shipped scenes and players, written over a
// copy of the shipped content: "CoinRun", a floor and a wall to climb, the
// finish up the wall and one coin on the body's way there (out of the way of
// the dragged balls, which would carry it off, and of where the body lands
// when it is placed, which would take it before play starts).
inline constexpr const char* kCoinRunLevel = R"({"objects": [
  {"id": "level", "name": "CoinRun", "components": [
    {"type": "core.level.GameLevel", "_levelContainer": {"levelInfo": {"asset": "assets/levels/CoinRun.json"}},
     "_levelSize": 5,
     "_startTransforms": [{"ref": "start0", "component": "Transform"}, {"ref": "start1", "component": "Transform"},
                          {"ref": "start2", "component": "Transform"}, {"ref": "start3", "component": "Transform"}]}]},
  {"id": "floor", "parent": "level", "layer": "Walls", "tag": "Walls", "position": [0, -4.25, 0],
   "scale": [6, 1.5, 1.2], "components": [{"type": "BoxCollider", "size": [1, 1, 1]}]},
  {"id": "wall", "parent": "level", "layer": "Walls", "tag": "Walls", "position": [-2.75, 0, 0],
   "scale": [1, 10, 1.2], "components": [{"type": "BoxCollider", "size": [1, 1, 1]}]},
  {"id": "start0", "parent": "level", "tag": "Start", "position": [-1.9, -3.35, 0]},
  {"id": "start1", "parent": "level", "tag": "Start", "position": [-1.4, -3.35, 0]},
  {"id": "start2", "parent": "level", "tag": "Start", "position": [-0.9, -3.35, 0]},
  {"id": "start3", "parent": "level", "tag": "Start", "position": [-0.4, -3.35, 0]},
  {"id": "finish", "parent": "level", "layer": "Triggers", "tag": "Finish", "position": [-1.9, -0.6, 0],
   "components": [{"type": "BoxCollider", "size": [1.1, 1.1, 2], "isTrigger": true}, {"type": "FinishTrigger"}]},
  {"id": "coin", "parent": "level", "layer": "Coins", "tag": "Coins", "position": [-1.7, -1.2, 0],
   "components": [{"type": "Rigidbody", "mass": 1, "isKinematic": true, "useGravity": false},
                  {"type": "SphereCollider", "radius": 0.3, "isTrigger": true},
                  {"type": "Coin", "_rigidBody": {"ref": "coin", "component": "Rigidbody"}}]}
]})";

inline constexpr const char* kCoinRunInfo = R"({"type": "LevelInfoSO", "_idLevel": 1,
  "_levelPrefab": {"template": "templates/levels/CoinRun.json"}})";

// CoinRun's solution: each ball in turn dragged up against the wall and let
// go there, then the wait for the win.
inline std::string CoinRunSolutionJson() {
    struct Drag {
        int ball;
        float x, y;
    };
    const Drag drags[] = {{3, -2.15f, -2.0f},  {3, -2.15f, -1.5f},  {0, -2.15f, -1.25f},
                          {1, -2.15f, -1.0f},  {2, -2.15f, -0.75f}, {3, -2.15f, -0.5f},
                          {0, -2.15f, -0.25f}, {1, -2.15f, 0.0f},   {2, -2.15f, 0.25f}};
    std::string steps;
    for (const Drag& d : drags)
        steps += fmt::format(
            R"({{"press": {0}}}, {{"drag": [{1}, {2}], "seconds": 0.4}}, {{"wait": 0.3}},
    {{"release": true}}, {{"wait": "stuck", "ball": {0}}},
    )",
            d.ball, d.x, d.y);
    return R"({"steps": [
    )" + steps +
           R"({"wait": "won", "timeout": 6}]})";
}

// A one-level catalogue for losing: "HazardPit", CoinRun's floor, wall and
// finish, with a pit right of the floor whose bottom is a hazard (a
// test.LoseOnContact on the body's layer). CoinRun's solution wins it; the
// losing one below drops the body into the pit.
inline constexpr const char* kHazardPitLevel = R"({"objects": [
  {"id": "level", "name": "HazardPit", "components": [
    {"type": "core.level.GameLevel", "_levelContainer": {"levelInfo": {"asset": "assets/levels/HazardPit.json"}},
     "_levelSize": 5,
     "_startTransforms": [{"ref": "start0", "component": "Transform"}, {"ref": "start1", "component": "Transform"},
                          {"ref": "start2", "component": "Transform"}, {"ref": "start3", "component": "Transform"}]}]},
  {"id": "floor", "parent": "level", "layer": "Walls", "tag": "Walls", "position": [-1.4, -4.25, 0],
   "scale": [3.2, 1.5, 1.2], "components": [{"type": "BoxCollider", "size": [1, 1, 1]},
     {"type": "MeshFilter", "mesh": "Cube"}, {"type": "MeshRenderer", "materials": [{"asset": "materials/Wall.json"}]}]},
  {"id": "pit", "parent": "level", "layer": "Walls", "tag": "Walls", "position": [1.6, -5, 0],
   "scale": [2.8, 1, 1.2], "components": [{"type": "BoxCollider", "size": [1, 1, 1]},
     {"type": "MeshFilter", "mesh": "Cube"}, {"type": "MeshRenderer", "materials": [{"asset": "materials/Wall.json"}]}]},
  {"id": "wall", "parent": "level", "layer": "Walls", "tag": "Walls", "position": [-2.75, 0, 0],
   "scale": [1, 10, 1.2], "components": [{"type": "BoxCollider", "size": [1, 1, 1]},
     {"type": "MeshFilter", "mesh": "Cube"}, {"type": "MeshRenderer", "materials": [{"asset": "materials/Wall.json"}]}]},
  {"id": "start0", "parent": "level", "tag": "Start", "position": [-1.9, -3.35, 0]},
  {"id": "start1", "parent": "level", "tag": "Start", "position": [-1.4, -3.35, 0]},
  {"id": "start2", "parent": "level", "tag": "Start", "position": [-0.9, -3.35, 0]},
  {"id": "start3", "parent": "level", "tag": "Start", "position": [-0.4, -3.35, 0]},
  {"id": "finish", "parent": "level", "layer": "Triggers", "tag": "Finish", "position": [-1.9, -0.6, 0],
   "components": [{"type": "BoxCollider", "size": [1.1, 1.1, 2], "isTrigger": true}, {"type": "FinishTrigger"}]},
  {"id": "hazard", "parent": "level", "layer": "Obstacles", "position": [0.85, -4.35, 0],
   "components": [{"type": "BoxCollider", "size": [1.3, 0.3, 1.2], "isTrigger": true},
                  {"type": "test.LoseOnContact", "_bodyMask": ["Body"]}]},
  {"id": "hazardLook", "parent": "hazard", "scale": [1.3, 0.3, 1],
   "components": [{"type": "MeshFilter", "mesh": "Cube"},
                  {"type": "MeshRenderer", "materials": [{"asset": "materials/DoorRed.json"}]}]}
]})";

inline constexpr const char* kHazardPitInfo = R"({"type": "LevelInfoSO", "_idLevel": 1,
  "_levelPrefab": {"template": "templates/levels/HazardPit.json"}})";

// Every ball in turn dragged down into the pit beyond the hazard and let go
// there: the body is pulled over the edge and falls onto it. `wait` ends it
// ("lost" for a solution that expects the loss).
inline std::string HazardPitDropJson(const char* wait = "lost") {
    std::string steps;
    for (int ball : {3, 2, 1, 0})
        steps += fmt::format(
            R"({{"press": {}}}, {{"drag": [1.2, -4.3], "seconds": 0.5}}, {{"wait": 0.3}},
    {{"release": true}}, {{"wait": 0.5}},
    )",
            ball);
    return R"({"steps": [
    )" + steps +
           fmt::format(R"({{"wait": "{}", "timeout": 4}}]}})", wait);
}

// Where the level progress is saved, relative to the data directory.
inline constexpr const char* kProgressSaveFile = "data/data.DataLevelsData.json.json";
// Where the coin wallet is saved, likewise.
inline constexpr const char* kWalletSaveFile = "data/engine.coin.DataCoinsData.json.json";

}  // namespace testing_support
