#include "obstacles/ActivatingLaser.h"

#include "obstacles/LaserReceiver.h"
#include "platform/core/SceneObject.h"
#include "platform/physics/Collider.h"
#include "platform/scene/Registry.h"

namespace Obstacles {

void ActivatingLaser::FixedUpdate() {
    Laser::FixedUpdate();
    if (!_activated) return;
    LaserReceiver* hit =
        _hit.collider ? _hit.collider->gameObject()->GetComponent<LaserReceiver>() : nullptr;
    if (hit == _receiver.get()) return;
    // Straight from one receiver to another: the first lets go, the second
    // takes over, in this step.
    Release();
    if (!hit) return;
    _receiver = hit;
    hit->Activate();
}

void ActivatingLaser::SwitchedOff() {
    Release();
}

void ActivatingLaser::Release() {
    LaserReceiver* held = _receiver.get();
    _receiver = nullptr;
    if (held) held->Deactivate();
}

GLOOP_REGISTER(ActivatingLaser, "Obstacles.ActivatingLaser");

}  // namespace Obstacles
