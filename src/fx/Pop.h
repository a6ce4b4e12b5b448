#pragma once
// A collected thing's last moment: its look swells quickly and then shrinks
// away, and the object goes. Pop::Take moves the drawn children of a thing
// that is about to be destroyed into a pop of their own, so the thing itself
// can go at once (the game's rules see it gone) while the player sees it pop.

#include "platform/core/Component.h"

namespace platform {
class SceneObject;
}

namespace fx {

class Pop : public platform::Behaviour {
public:
    // Real seconds to the largest size, and from there to nothing.
    float growSeconds = 0.08f;
    float shrinkSeconds = 0.12f;
    // The largest size, times the start size.
    float peak = 1.6f;

    // A pop at `thing`, holding its children (they keep their world pose);
    // null when it has none.
    static Pop* Take(platform::SceneObject& thing);

    // The size factor `seconds` into the pop (0 once it is over).
    float FactorAt(float seconds) const;
    bool isOver() const { return age_ >= growSeconds + shrinkSeconds; }

    void Update() override;
    void Describe(platform::Fields& f) override;

private:
    float age_ = 0;
};

}  // namespace fx
