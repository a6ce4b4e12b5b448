#pragma once
// Example: a cube shown while the pointer drags, following the pointer
// ray's crossing with the working plane.

#include "input/DragingData.h"
#include "platform/core/Component.h"
#include "platform/render/Camera.h"

namespace examples {

class DragingExample : public platform::Behaviour {
public:
    void Describe(platform::Fields& f) override;
    void OnEnable() override;
    void OnDisable() override;
    void OnBeginDrag(input::DragingData data);
    void OnDraging(input::DragingData data);
    void OnEndDrag(input::DragingData data);

    platform::Ref<platform::Camera> _camera;
    platform::Ref<platform::SceneObject> _cube;
};

}  // namespace examples
