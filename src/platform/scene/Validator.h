#pragma once
// The content check behind `gloop validate`: loads every content file,
// resolves every reference and runs each Validate.

#include <vector>

#include "platform/core/World.h"
#include "platform/scene/Content.h"
#include "platform/scene/Validation.h"

namespace platform {

class SceneBuilder;

// `content` must have been opened with wakeAssets = false.
ValidationReport ValidateContent(Content& content, World& world);

// The same checks over one template or scene document held in memory (an
// editor's unsaved level), reported as if it were the content file `file`.
ValidationReport ValidateDocument(Content& content, World& world, const std::string& file, const Json& document);

// A rule over one whole template or scene, run after every object of it has
// been built and checked on its own: for what ties objects of one file
// together (a key and the doors of its level). `builder` names the objects
// (IdOf) and the file. The game adds its rules from static initialisers;
// they run in the order added.
using TreeCheck = void (*)(const std::vector<SceneObject*>& roots, const SceneBuilder& builder,
                           ValidationReport& report);
bool AddTreeCheck(TreeCheck check);

}  // namespace platform
