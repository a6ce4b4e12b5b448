/*
 * Passes scene loads to the platform; both reloads use the active scene's name and differ only in
 * the async flag.
 */
#include "game/GameSceneManager.h"

#include "platform/scene/SceneManager.h"

void GameSceneManager::LoadScene(const std::string& sceneName, bool async) {
    platform::Scenes::Load(sceneName, async);
}

void GameSceneManager::ReloadScene() { LoadScene(platform::Scenes::ActiveName(), false); }

void GameSceneManager::ReloadSceneAsync() { LoadScene(platform::Scenes::ActiveName(), true); }
