#pragma once
// A coin: a ball dragging (Picked) or carrying (Grab) can pick it up; it
// stays where it is let go; the character's body (tag "Player") collects it
// with the collect effect. Collecting tells the wallet nothing itself:
// listeners hear OnCollected.

#include "draggables/DraggableObject.h"

namespace platform {
class Template;
}

class Coin : public DraggableObjects::DraggableObject {
public:
    // Raised when the body collects the coin, before it goes.
    static platform::Event<Coin*>& OnCollected();

    void Triggered(platform::Collider* other) override;
    void Detach() override;
    void Describe(platform::Fields& f) override;

protected:
    platform::Ref<platform::Template> _collectFX;
    // Where the effect appears, from the coin's position.
    platform::Vector3 _center{0};

private:
    bool collected_ = false;
};
