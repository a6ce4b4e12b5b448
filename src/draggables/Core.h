#pragma once
// The explosive core: inert where it lies, armed when a cannon launches it,
// then it explodes on its next contact (destroying, losing the level on the
// body, knocking hand balls out) and is gone; one that leaves the screen
// goes too, half a second later.

#include "draggables/DestructableObject.h"
#include "platform/core/LayerMask.h"

namespace platform {
class Template;
}

class Core : public DestructableObject {
public:
    float _explosionRadius = 1;
    platform::Ref<platform::Template> _explosionParticle;
    platform::LayerMask _bodyMask;
    platform::LayerMask _handsMask;
    float _invisibleDestroyDelay = 0.5f;

    // The cannon's shot: an impulse, and the core is armed.
    void Launch(const platform::Vector3& force);
    bool destroyed() const { return _destroyed; }

    void Start() override;
    void Triggered(platform::Collider* other) override;
    void SelfDestroy() override;
    void OnBecameVisible() override;
    void OnBecameInvisible() override;
    void Describe(platform::Fields& f) override;

private:
    void Explode();

    bool _destroyed = false;
};
