/*
 * Does two separate jobs from one speed and direction. Each physics step moves the bodies listed
 * by the collision callbacks, and each frame scrolls the texture on the belt's second material
 * slot. The list gains an entry with each collision enter that has a body, so FixedUpdate has to
 * skip repeats and an exit removes a single live entry.
 */
#include "obstacles/ConveyorBelt.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Fields.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/physics/Collision.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Renderer.h"
#include "platform/scene/Registry.h"
#include "platform/scene/Validation.h"

namespace Obstacles {

namespace {
// The pattern moves half a texture repeat per unit the belt carries.
constexpr float kScrollPerUnit = 0.5f;
}  // namespace

platform::Vector3 ConveyorBelt::Direction() const {
    const platform::Vector3 right = transform().right();
    return _reverseMove ? right : -right;
}

void ConveyorBelt::Start() {
    // Keeps the overrides already on the slot; ShowPattern then rewrites only the tiling and
    // offset.
    if (platform::Renderer* r = _renderer.get())
        r->GetPropertyBlock(_propertyBlock, kBeltMaterialSlot);
    // Tiling follows the belt's scale, so a longer belt shows more repeats, not stretched ones: a
    // multiplier of 5 on a belt scaled 3 along x gives 15. The scale is read once, so later
    // scaling does not change it.
    _textureUV = platform::Vector4(_tileMultiplier * transform().lossyScale().x, 1, 0, 0);
    ShowPattern();
}

void ConveyorBelt::Update() {
    // At speed 2 and a frame of 0.02 s the offset moves 0.02, one repeat a second. With
    // _reverseMove it runs from 0 down towards -1: fmod keeps the sign, so -1.05 wraps to -0.05.
    const float step =
        platform::Time::deltaTime * _speed * (_reverseMove ? -kScrollPerUnit : kScrollPerUnit);
    // The pattern repeats every whole offset; wrapping keeps the offset
    // small so it stays exact however long the level runs.
    _textureUV.z = std::fmod(_textureUV.z + step, 1.0f);
    ShowPattern();
}

void ConveyorBelt::ShowPattern() {
    platform::Renderer* r = _renderer.get();
    if (!r) return;
    _propertyBlock.SetVector(MAINTEX_PARAM_NAME, _textureUV);
    r->SetPropertyBlock(_propertyBlock, kBeltMaterialSlot);
}

void ConveyorBelt::FixedUpdate() {
    // Speed 2 and a step of 0.02 s give 0.04 units.
    const platform::Vector3 move = Direction() * _speed * platform::Time::fixedDeltaTime;
    // A body touching with two colliders is listed twice but carried once.
    std::vector<platform::Rigidbody*> moved;
    for (const auto& entry : _objectsOnBelt) {
        platform::Rigidbody* body = entry.get();
        if (!body || std::find(moved.begin(), moved.end(), body) != moved.end()) continue;
        moved.push_back(body);
        body->MovePosition(body->position() + move);
    }
}

void ConveyorBelt::OnCollisionEnter(const platform::Collision& collision) {
    if (collision.rigidbody) _objectsOnBelt.emplace_back(collision.rigidbody);
}

void ConveyorBelt::OnCollisionExit(const platform::Collision& collision) {
    if (!collision.rigidbody) return;
    // Takes out the first match alone; removing every match would drop a body that still touches
    // with another collider.
    auto it = std::find_if(_objectsOnBelt.begin(), _objectsOnBelt.end(),
                           [&](const auto& entry) { return entry.get() == collision.rigidbody; });
    if (it != _objectsOnBelt.end()) _objectsOnBelt.erase(it);
    // Bodies destroyed while on the belt never report their exit.
    std::erase_if(_objectsOnBelt, [](const auto& entry) { return !entry; });
}

void ConveyorBelt::Validate(platform::ValidationReport& report) {
    // Each test relies on the one before: a renderer, then a material in the slot, then a texture
    // on it.
    platform::Renderer* r = _renderer.get();
    if (!r) {
        report.Problem("_renderer", "a belt needs the renderer whose pattern it scrolls");
    } else if (r->materialCount() <= kBeltMaterialSlot || !r->sharedMaterialAt(kBeltMaterialSlot)) {
        report.Problem(
            "_renderer",
            "the belt's pattern goes in material slot 1; the renderer has no material there");
    } else if (r->sharedMaterialAt(kBeltMaterialSlot)->baseMap().empty()) {
        report.Problem("_renderer",
                       "the material in slot 1 has no _BaseMap, so the belt shows no movement");
    }
    if (!(_tileMultiplier > 0)) report.Problem("_tileMultiplier", "must be greater than 0");
}

void ConveyorBelt::Describe(platform::Fields& f) {
    f("_speed", _speed)("_reverseMove", _reverseMove)("_renderer", _renderer)("_tileMultiplier",
                                                                              _tileMultiplier);
}

GLOOP_REGISTER(ConveyorBelt, "Obstacles.ConveyorBelt");

}  // namespace Obstacles
