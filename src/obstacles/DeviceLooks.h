#pragma once
// Small helpers that let a device show what it is doing: a gauge that fills
// with its valve's progress, and a burst when a lock opens.

#include "platform/core/Component.h"
#include "platform/core/Object.h"

class Valve;

namespace platform {
class Template;
class Transform;
}  // namespace platform

namespace Obstacles {

class Lock;

// A bar that fills from its left end with its valve's progress.
class ValveGauge : public platform::Behaviour {
public:
    void Show(float progress);
    float shown() const { return progress_; }

    void Start() override;
    void Update() override;
    void Validate(platform::ValidationReport& report) override;
    void Describe(platform::Fields& f) override;

private:
    platform::Ref<Valve> _valve;
    // The fill, a child whose local x scale is the bar's full length.
    platform::Ref<platform::Transform> _fill;
    float _length = 1;
    float progress_ = 0;
};

// Sets off an effect where the lock is, once, as it opens.
class UnlockEffect : public platform::Behaviour {
public:
    void OnEnable() override;
    void OnDisable() override;
    void Validate(platform::ValidationReport& report) override;
    void Describe(platform::Fields& f) override;

private:
    void Unlocked();

    platform::Ref<Lock> _lock;
    platform::Ref<platform::Template> _effect;
};

}  // namespace Obstacles
