#pragma once
// Base of the game's data assets.

#include "platform/scene/DataAsset.h"

namespace engine {

class ScriptableAsset : public platform::DataAsset {};

}  // namespace engine
