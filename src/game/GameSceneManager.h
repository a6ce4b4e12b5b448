#pragma once
// Scene helpers for controls bound in content; the level flow reloads
// through the loader instead.

#include <string>

class GameSceneManager {
public:
    static void LoadScene(const std::string& sceneName, bool async);
    static void ReloadScene();
    static void ReloadSceneAsync();
};
