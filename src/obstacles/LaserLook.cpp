/*
 * Dresses a laser after each frame's updates, reading its state without changing it. Glow lines
 * copy the beam's points and width curve, the lens takes its on or off colour, and a flickering
 * spark and emitted particles appear where the centre ray hits. LateUpdate drives all of it, and
 * each part is optional: an empty reference skips that part alone.
 */
#include "obstacles/LaserLook.h"

#include <cmath>

#include "obstacles/Laser.h"
#include "platform/core/Fields.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/scene/Registry.h"
#include "platform/scene/Validation.h"

namespace Obstacles {

void LaserLook::Start() {
    // Fetches the lens's existing overrides first, so that setting the whole block later changes
    // the colour and keeps the rest. It must come before LateUpdate, which writes the block.
    if (platform::Renderer* lens = _lens.get()) lens->GetPropertyBlock(lensBlock_);
    LateUpdate();
}

void LaserLook::LateUpdate() {
    const Laser* laser = _laser.get();
    const platform::LineRenderer* beam = laser ? laser->lineRenderer() : nullptr;
    if (beam) {
        const platform::AnimationCurve curve = beam->widthCurve();
        float push = 0;
        for (const auto& ref : _glowLines) {
            platform::LineRenderer* glow = ref.get();
            if (!glow) continue;
            // Each glow line lies one step further along z than the last: with a push of 0.1 they
            // sit at 0.1, 0.2 and so on. An empty entry takes no step.
            push += _glowPushBack;
            // Taken afresh from the beam for each line, so the push does not build up from frame
            // to frame.
            std::vector<platform::Vector3> points = beam->positions();
            for (platform::Vector3& p : points)
                p.z += push;
            glow->SetPositions(points);
            glow->SetWidthCurve(curve);
        }
    }
    const bool on = laser && laser->activated();
    ShowLens(on);

    // True implies that laser is not null, which the uses of laser->hit() below rely on.
    sparkShown_ = on && laser->hasHit();
    if (platform::Transform* spark = _spark.get()) {
        if (sparkShown_) {
            const platform::RaycastHit& hit = laser->hit();
            // Lifted along the surface normal so the spark does not sink into what it touches.
            spark->SetPosition(hit.point + hit.normal * _sparkLift);
            // A quick uneven flicker, the same in every run.
            const float t = platform::Time::time;
            // The product of the sines stays within -1 and 1, so the factor stays between 0.6 and
            // 1. The two unrelated rates keep the pattern from repeating quickly.
            const float flicker = 0.8f + 0.2f * std::sin(t * 41.0f) * std::sin(t * 27.0f + 1.3f);
            spark->SetLocalScale(platform::Vector3(_sparkSize * flicker));
        } else {
            spark->SetLocalScale(platform::Vector3(0));
        }
    }
    if (platform::ParticleSystem* sparks = _sparks.get(); sparks && sparkShown_) {
        if (!_spark) sparks->transform().SetPosition(laser->hit().point);
        // Carries fractions of a particle between frames. At 30 per second and 0.02 s a frame adds
        // 0.6: the first emits none, the second reaches 1.2, emits one and keeps 0.2.
        sparksDue_ += platform::Time::deltaTime * _sparksPerSecond;
        const int count = static_cast<int>(sparksDue_);
        sparksDue_ -= static_cast<float>(count);
        if (count > 0) sparks->Emit(count);
    } else {
        // Drops the leftover fraction, so the next contact starts its count from zero.
        sparksDue_ = 0;
    }
}

void LaserLook::ShowLens(bool on) {
    platform::Renderer* lens = _lens.get();
    // The block is written just when the state changes. lensShown_ lets the first call through
    // even if the beam's state equals the initial lensOn_.
    if (!lens || (lensShown_ && on == lensOn_)) return;
    lensOn_ = on;
    lensShown_ = true;
    lensBlock_.SetColor("_BaseColor", on ? _lensOnColor : _lensOffColor);
    lens->SetPropertyBlock(lensBlock_);
}

void LaserLook::Validate(platform::ValidationReport& report) {
    const Laser* laser = _laser.get();
    if (!laser) report.Problem("_laser", "the look needs the laser it shows");
    // The beam keeps its authored world direction however the laser is
    // turned: a turned housing needs its direction turned with it.
    const platform::Transform* muzzle = laser ? laser->rayOrigin() : nullptr;
    // For unit vectors the dot product is the cosine of the angle between them. The limit is about
    // 0.9994, so a beam 1 degree off passes (0.9998) and one 3 degrees off is reported (0.9986).
    if (muzzle && glm::dot(muzzle->right(), laser->rayDirection()) < std::cos(glm::radians(2.0f)))
        report.Problem(
            "_laser", "the beam does not leave along the muzzle's x axis: set _rayDirection to it");
    for (size_t i = 0; i < _glowLines.size(); ++i)
        if (!_glowLines[i]) report.Problem("_glowLines[" + std::to_string(i) + "]", "empty entry");
}

void LaserLook::Describe(platform::Fields& f) {
    f("_laser", _laser)("_glowLines", _glowLines)("_glowPushBack", _glowPushBack)("_spark", _spark)(
        "_sparkSize", _sparkSize)("_sparkLift", _sparkLift)("_sparks", _sparks)(
        "_sparksPerSecond", _sparksPerSecond)("_lens", _lens)("_lensOnColor", _lensOnColor)(
        "_lensOffColor", _lensOffColor);
}

GLOOP_REGISTER(LaserLook, "Obstacles.LaserLook");

}  // namespace Obstacles
