#pragma once
// A round tube through points, for ropes drawn from their particles every
// frame. Rings follow the path without twisting (each ring's frame is the
// last one turned onto the new direction). Open at both ends: the ends sit
// inside the balls.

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
};

}  // namespace platform
