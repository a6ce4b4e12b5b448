#pragma once
// A harmless beam that switches a laser receiver on while it rests on it,
// and off as soon as it leaves it or is switched off.

#include "obstacles/Laser.h"

namespace Obstacles {

class LaserReceiver;

class ActivatingLaser : public Laser {
public:
    // The receiver this beam holds on, or null.
    LaserReceiver* receiver() const { return _receiver.get(); }

    void FixedUpdate() override;

protected:
    void SwitchedOff() override;

private:
    // Lets go of the stored receiver: its targets are switched off.
    void Release();

    platform::Ref<LaserReceiver> _receiver;
};

}  // namespace Obstacles
