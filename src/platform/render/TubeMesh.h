#pragma once
// A round tube through points, for ropes drawn from their particles every
// frame. Rings follow the path without twisting (each ring's frame is the
// last one turned onto the new direction). Open at both ends: the ends are
// meant to sit inside the balls (EndInSphere puts them there). SmoothPath
// bends the path through its points, so a held rope curves instead of
// kinking at every particle.

#include <vector>

#include "platform/core/Math.h"

namespace platform {

class Mesh;
struct Bounds;

struct TubeMesh {
    // Writes the tube into `mesh`, replacing what it held. Fewer than two
    // distinct points leave it empty. `sides` is at least 3.
    static void Build(const std::vector<Vector3>& points, float radius, int sides, Mesh& mesh);
    // The bounds the built mesh would have, without building it.
    static Bounds BoundsOf(const std::vector<Vector3>& points, float radius, int sides);

    // A centripetal Catmull-Rom curve through `points` (repeated points left
    // out first): every point is kept, with `samples - 1` more on the curve
    // between each neighbouring pair (`samples` at least 1: the points alone).
    // Never overshoots into loops on unevenly spaced points.
    static void SmoothPath(const std::vector<Vector3>& points, int samples,
                           std::vector<Vector3>& path);

    // Ends the path at the front (`atStart`) or back on the sphere around
    // `center`, so a tube of `tubeRadius` closes inside it: points within
    // the sphere go and the crossing becomes the end, placed the tube's radius
    // deep, so the end ring stays inside the surface however it leans. An end outside the sphere is
    // first carried to the centre, so the tube always meets the ball. A path
    // that lies wholly inside is left with at most one point (no tube).
    static void EndInSphere(std::vector<Vector3>& path, bool atStart, const Vector3& center,
                            float radius, float tubeRadius);
};

}  // namespace platform
