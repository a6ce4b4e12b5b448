#pragma once
// The recipe of a rope: thickness, resolution, the particle pool and a path
// of control points. Generating it lays particles along the path.

#include <string>
#include <vector>

#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "platform/core/Routine.h"

namespace platform::rope {

struct ControlPoint {
    std::string name;
    Vector3 position{0};
    Vector3 inTangent{0};
    Vector3 outTangent{0};
    Vector3 normal{0, 1, 0};
    float mass = 0.1f;
    float rotationalMass = 0.1f;
    float thickness = 1;
    int filter = -65535;  // collides with every category
    Color color{1, 1, 1, 1};
};

struct ParticleGroup {
    std::string name;
    std::vector<int> particleIndices;  // indices into the blueprint's particles
};

class Path {
public:
    void Clear() { points_.clear(); }
    void AddControlPoint(const ControlPoint& p) { points_.push_back(p); }
    // Kept for callers that batch edits; the path has no listeners.
    void FlushEvents() {}
    const std::vector<ControlPoint>& points() const { return points_; }
    float Length() const;
    // The point at arc length s along the polyline of control points.
    Vector3 PointAt(float s) const;

private:
    std::vector<ControlPoint> points_;
};

class Blueprint : public Object {
public:
    float thickness = 0.05f;
    float resolution = 1;
    int pooledParticles = 100;

    Path& path() { return path_; }
    const Path& path() const { return path_; }

    // Lays the particles out along the path. A routine, so a caller inside a
    // routine can wait for it; it completes in its first segment.
    Routine Generate();
    void GenerateNow();
    bool generated() const { return generated_; }

    // Particles in blueprint space, their inverse masses, and the distance
    // constraints between neighbours.
    const std::vector<Vector3>& positions() const { return positions_; }
    const std::vector<float>& invMasses() const { return invMasses_; }
    const std::vector<float>& restLengths() const { return restLengths_; }
    const std::vector<ParticleGroup>& groups() const { return groups_; }
    const ParticleGroup* Group(std::string_view name) const;

private:
    Path path_;
    std::vector<Vector3> positions_;
    std::vector<float> invMasses_;
    std::vector<float> restLengths_;
    std::vector<ParticleGroup> groups_;
    bool generated_ = false;
};

}  // namespace platform::rope
