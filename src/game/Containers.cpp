/*
 * Exposes each record's single reference to the Fields visitor, under the member's own name.
 */
#include "game/Containers.h"

#include "game/GameManager.h"
#include "levels/LevelInfoSO.h"
#include "platform/core/Fields.h"

namespace core::level {

void LevelContainer::Describe(platform::Fields& f) { f("levelInfo", levelInfo); }
void SceneContainer::Describe(platform::Fields& f) { f("gameManager", gameManager); }

}  // namespace core::level
