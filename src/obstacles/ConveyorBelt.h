#pragma once
// A belt that carries what lies on it sideways at its speed, and scrolls the
// pattern of its second material slot to match.

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/render/Material.h"

namespace platform {
class Renderer;
class Rigidbody;
}  // namespace platform

namespace Obstacles {

class ConveyorBelt : public platform::Behaviour {
public:
    // The shader's tiling and offset of the base map.
    static constexpr const char* MAINTEX_PARAM_NAME = "_BaseMap_ST";
    // The slot of the belt's renderer that holds the moving pattern.
    static constexpr int kBeltMaterialSlot = 1;

    float speed() const { return _speed; }
    bool reverseMove() const { return _reverseMove; }
    const platform::Vector4& textureUV() const { return _textureUV; }
    // One entry per touching collider, so a body stays listed until its last
    // collider leaves.
    const std::vector<platform::Ref<platform::Rigidbody>>& objectsOnBelt() const {
        return _objectsOnBelt;
    }
    // Which way things on the belt go, in world space.
    platform::Vector3 Direction() const;

    void Start() override;
    void Update() override;
    void FixedUpdate() override;
    void OnCollisionEnter(const platform::Collision& collision) override;
    void OnCollisionExit(const platform::Collision& collision) override;
    void Validate(platform::ValidationReport& report) override;
    void Describe(platform::Fields& f) override;

private:
    void ShowPattern();

    // World units per second.
    float _speed = 1;
    // Carry along the belt's right axis instead of against it.
    bool _reverseMove = false;
    platform::Ref<platform::Renderer> _renderer;
    // Pattern repeats per unit of the belt's length.
    float _tileMultiplier = 5;
    platform::MaterialPropertyBlock _propertyBlock;
    // Tiling x, tiling y, offset x, offset y.
    platform::Vector4 _textureUV{1, 1, 0, 0};
    std::vector<platform::Ref<platform::Rigidbody>> _objectsOnBelt;
};

}  // namespace Obstacles
