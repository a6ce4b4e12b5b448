#pragma once
// The menu's strip of level cells: the block of consecutive player levels
// holding the current one, passed and current levels marked, and a bar
// filled to the current level's place in the block.

#include "platform/core/Component.h"

namespace data {
class LevelsData;
}
namespace platform {
class Template;
}
namespace platform::ui {
class Image;
}

namespace core::ui {

class LevelsProgress : public platform::Behaviour {
public:
    int _levelsLenght = 5;
    bool isInited = false;

    // Builds the strip; later calls do nothing.
    void Initialize();

    void Validate(platform::ValidationReport& report) override;
    void Describe(platform::Fields& f) override;

private:
    platform::Ref<data::LevelsData> _levelsData;
    platform::Ref<platform::Template> _levelsImagesPrefab;
    platform::Ref<platform::Transform> _contents;
    platform::Ref<platform::ui::Image> _progressImage;
};

}  // namespace core::ui
