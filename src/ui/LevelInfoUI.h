#pragma once
// One cell of the level strip: its number and the marks the strip turns on.

#include "platform/core/Component.h"

namespace platform::ui {
class Text;
}

namespace core::ui {

class LevelInfoUI : public platform::Behaviour {
public:
    platform::Ref<platform::ui::Text> levelText;
    // Each mark may be left empty.
    platform::Ref<platform::SceneObject> previousObject;
    platform::Ref<platform::SceneObject> currentObject;
    // Left as the template has it.
    platform::Ref<platform::SceneObject> nextObject;

    void Validate(platform::ValidationReport& report) override;
    void Describe(platform::Fields& f) override;
};

}  // namespace core::ui
