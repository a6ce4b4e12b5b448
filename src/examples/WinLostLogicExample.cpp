/*
 * Polls the cube's distance to two points each frame and tells the game manager the result. Either
 * point may be left unset, which removes that outcome.
 */
#include "examples/WinLostLogicExample.h"

#include <glm/geometric.hpp>

#include "platform/core/Fields.h"
#include "platform/core/World.h"
#include "platform/scene/Registry.h"
#include "platform/ui/UiEvent.h"

namespace examples {

GLOOP_REGISTER(WinLostLogicExample, "examples.WinLostLogicExample");
// The examples scene starts its game from a button: the points only count in play.
GLOOP_UI_ACTION(::GameManager, StartGame);

void WinLostLogicExample::Describe(platform::Fields& f) {
    f("_gameManager", _gameManager)("_cube", _cube)("_winPoint", _winPoint)("_lostPoint",
                                                                            _lostPoint);
}

void WinLostLogicExample::Update() {
    if (!::GameManager::isPlaying() || !_gameManager || !_cube) return;
    const platform::Vector3 at = _cube->position();
    // The test is strict, so a cube exactly 3 units away does not count. Where both points are in
    // reach, the win is taken.
    if (_winPoint && glm::distance(at, _winPoint->position()) < kReach)
        _gameManager->MakeWin();
    else if (_lostPoint && glm::distance(at, _lostPoint->position()) < kReach)
        _gameManager->MakeLost();
}

void WinLostLogicExample::Validate(platform::ValidationReport&) {
    // Fills an unset manager from the world instead of reporting it; one set in the scene is kept.
    if (!_gameManager) _gameManager = platform::World::Get().FindObjectOfType<::GameManager>();
}

}  // namespace examples
