#pragma once
// A piece of something broken: it falls, waits a moment, shrinks to nothing
// and is gone.

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace platform {
class Rigidbody;
}

class DisappearingFragments : public platform::Behaviour {
public:
    // Drops the piece and schedules its shrink.
    void Activate();
    // Starts shrinking; a piece already shrinking goes on from its size.
    void Disappear();

    bool disappearing() const { return _disappearing; }
    float curDisappearTime() const { return _curDisappearTime; }
    const platform::Vector3& startScale() const { return _startScale; }

    void Start() override;
    void Update() override;
    void Validate(platform::ValidationReport& report) override;
    void Describe(platform::Fields& f) override;

private:
    void ScheduleDisappear();

    platform::Ref<platform::Rigidbody> _rigidBody;
    // Shrink away `_disappearDelay` s after the piece first appears. Meant for
    // the pieces of a destroyed version, which appear when it breaks: a piece
    // standing in the whole obstacle would vanish as the level starts.
    bool _disappearOnAwake = false;
    // Seconds of shrinking.
    float _disappearTime = 1;
    // Seconds before shrinking starts.
    float _disappearDelay = 1.5f;
    float _curDisappearTime = 0;
    bool _disappearing = false;
    platform::Vector3 _startScale{1};
};
