#pragma once
// The content check behind `gloop validate`: loads every content file,
// resolves every reference and runs each Validate.

#include "platform/core/World.h"
#include "platform/scene/Content.h"
#include "platform/scene/Validation.h"

namespace platform {

// `content` must have been opened with wakeAssets = false.
ValidationReport ValidateContent(Content& content, World& world);

}  // namespace platform
