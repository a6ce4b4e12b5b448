/*
 * Turns a polyline of control points into evenly spaced particles, the rest lengths between
 * neighbours and one named group per control point. GenerateNow works from the path's length and
 * PointAt and replaces earlier results, so it has to run again after the path or settings change.
 * Generate only wraps it as a routine.
 */
#include "platform/rope/Blueprint.h"

#include <algorithm>
#include <cmath>

namespace platform::rope {

float Path::Length() const {
    float len = 0;
    for (size_t i = 1; i < points_.size(); ++i) len += glm::distance(points_[i - 1].position, points_[i].position);
    return len;
}

Vector3 Path::PointAt(float s) const {
    if (points_.empty()) return Vector3(0);
    for (size_t i = 1; i < points_.size(); ++i) {
        const float seg = glm::distance(points_[i - 1].position, points_[i].position);
        // With segments of 2 and 3, s = 4 passes the first and lands at t = 2/3 of the second. The
        // last segment takes any s left over, clamped to its end.
        if (s <= seg || i + 1 == points_.size()) {
            const float t = seg > 0 ? std::clamp(s / seg, 0.0f, 1.0f) : 0.0f;
            return glm::mix(points_[i - 1].position, points_[i].position, t);
        }
        s -= seg;
    }
    return points_.back().position;
}

Routine Blueprint::Generate() {
    GenerateNow();
    co_return;
}

void Blueprint::GenerateNow() {
    positions_.clear();
    invMasses_.clear();
    restLengths_.clear();
    groups_.clear();
    // Set before the early return, so an empty path counts as generated too.
    generated_ = true;
    if (path_.points().empty()) return;
    const float length = path_.Length();
    // Neighbouring particles sit one diameter apart at resolution 1.
    const float spacing = std::max(1e-3f, 2 * thickness / std::max(resolution, 1e-3f));
    int count = static_cast<int>(std::ceil(length / spacing)) + 1;
    // Length 1.05 at spacing 0.1 gives 12 particles, 1.05 / 11 apart. When the pool caps the
    // count, the step widens to still reach the end.
    count = std::clamp(count, path_.points().size() > 1 ? 2 : 1, std::max(2, pooledParticles));
    const float step = count > 1 ? length / (count - 1) : 0;
    for (int i = 0; i < count; ++i) {
        positions_.push_back(path_.PointAt(step * i));
        const float mass = path_.points().front().mass;
        invMasses_.push_back(mass > 0 ? 1 / mass : 0);
    }
    // Straight distances, so a link that cuts a corner of the path is shorter than the step.
    for (int i = 1; i < count; ++i) restLengths_.push_back(glm::distance(positions_[i - 1], positions_[i]));
    // One group per control point: the particle nearest to it.
    for (const ControlPoint& cp : path_.points()) {
        int best = 0;
        float bestD = INFINITY;
        for (int i = 0; i < count; ++i) {
            const float d = glm::distance(positions_[i], cp.position);
            // On a tie the lower index stays.
            if (d < bestD) {
                bestD = d;
                best = i;
            }
        }
        groups_.push_back({cp.name, {best}});
    }
}

const ParticleGroup* Blueprint::Group(std::string_view name) const {
    for (const ParticleGroup& g : groups_)
        if (g.name == name) return &g;
    return nullptr;
}

}  // namespace platform::rope
