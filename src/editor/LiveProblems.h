#pragma once
// `gloop validate`'s checks over the level being edited, as it is in memory:
// each problem with the id of the level's object it names, so the editor can
// list it and mark the object.

#include <string>
#include <vector>

#include "editor/LevelDocument.h"
#include "platform/core/World.h"
#include "platform/scene/Content.h"
#include "platform/scene/Validation.h"

namespace editor {

struct LevelProblem {
    platform::ContentProblem problem;
    // The top-level object of the document the problem names ("button" for
    // "button/button"); empty when it names none.
    std::string objectId;
    std::string Text() const;
};

// Builds the document's objects dormant in `world` (then destroys them) and
// runs every check `gloop validate` runs on a level template at `file`.
std::vector<LevelProblem> CheckLevel(platform::Content& content, platform::World& world,
                                     const std::string& file, const LevelDocument& document);

}  // namespace editor
