#pragma once
// A cannon that shoots a core straight up: a core coming to rest in its cup
// starts the "shot" animation, and the clip's "Shot" event launches it,
// armed, so that it explodes on whatever it meets next.

#include "obstacles/ObstacleContracts.h"
#include "platform/anim/IAnimationEventReceiver.h"

class Core;

namespace platform {
class Animator;
}

namespace Obstacles {

class Cannon : public Obstacle, public platform::IAnimationEventReceiver {
public:
    static constexpr const char* kShotTrigger = "shot";
    static constexpr const char* kShotEvent = "Shot";

    // Launches the waiting core up, if it is still there to launch: not
    // exploded, destroyed, carried off or gone out of the cup. Then the
    // cannon is empty again.
    void Shot();

    Core* core() const { return _core.get(); }

    void Start() override;
    void OnTriggerEnter(platform::Collider* other) override;
    void OnTriggerStay(platform::Collider* other) override;
    void OnTriggerExit(platform::Collider* other) override;
    void OnAnimationEvent(std::string_view functionName) override;
    void Validate(platform::ValidationReport& report) override;
    void Describe(platform::Fields& f) override;

private:
    // The core `other` belongs to when it is one the cannon can shoot: lying
    // free (not carried) and not launched yet.
    static Core* Loadable(platform::Collider* other);
    void Load(Core* core);

    // Impulse, newton-seconds: the core leaves at this divided by its mass.
    float _shotForce = 5;
    platform::Ref<platform::Animator> _animator;
    // The last core that came in.
    platform::Ref<Core> _core;
    int _shotParamID = 0;
};

}  // namespace Obstacles
