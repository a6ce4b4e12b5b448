#pragma once
// `gloop validate`'s rules over a whole level (a tree whose root carries a
// GameLevel), for what no single object can check alone: every key has a
// door of its colour in the level and every door a key, counting the keys
// hidden in boxes.

#include <string>
#include <vector>

#include "obstacles/ObstacleContracts.h"

namespace platform {
class SceneBuilder;
class SceneObject;
class ValidationReport;
}  // namespace platform

namespace core::level {

// "Gold", "Green", "Red".
std::string KeyTypeName(KeyType type);

// The problems of the level whose root is `level`, named as `builder` built it.
void CheckLevel(const platform::SceneObject& level, const platform::SceneBuilder& builder,
                platform::ValidationReport& report);

}  // namespace core::level
