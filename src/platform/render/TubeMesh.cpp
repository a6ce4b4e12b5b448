#include "platform/render/TubeMesh.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/render/Mesh.h"

namespace platform {

namespace {

// Repeated points have no direction: leave them out.
void DistinctPoints(const std::vector<Vector3>& input, std::vector<Vector3>& points) {
    points.clear();
    points.reserve(input.size());
    for (const Vector3& p : input)
        if (points.empty() || glm::distance(points.back(), p) > 1e-6f) points.push_back(p);
}

// Walks the tube ring by ring and calls `vertex(position, normal)` for every
// vertex in mesh order. The mesh and its bounds both come from here, so they
// always agree.
template <class Vertex>
void WalkTube(const std::vector<Vector3>& points, float radius, int sides, Vertex&& vertex) {
    if (points.size() < 2) return;
    // The ring's directions, the same for every ring.
    std::vector<float> cosines(sides), sines(sides);
    for (int j = 0; j < sides; ++j) {
        const float a =
            2 * std::numbers::pi_v<float> * static_cast<float>(j) / static_cast<float>(sides);
        cosines[j] = std::cos(a);
        sines[j] = std::sin(a);
    }
    // A first side axis across the first segment.
    Vector3 tangent = glm::normalize(points[1] - points[0]);
    const Vector3 helper = std::abs(tangent.y) < 0.9f ? Vector3(0, 1, 0) : Vector3(1, 0, 0);
    Vector3 side = glm::normalize(glm::cross(helper, tangent));
    for (size_t i = 0; i < points.size(); ++i) {
        const Vector3 next =
            i + 1 < points.size() ? points[i + 1] - points[i] : points[i] - points[i - 1];
        const Vector3 prev = i > 0 ? points[i] - points[i - 1] : next;
        const Vector3 t = glm::normalize(glm::normalize(prev) + glm::normalize(next));
        const Vector3 dir = glm::length(t) > 0.5f ? t : glm::normalize(next);
        // Carry the side axis over to the new direction.
        const Vector3 carried = side - dir * glm::dot(side, dir);
        if (glm::length(carried) > 1e-4f) {
            side = glm::normalize(carried);
        } else {
            // The path turned onto the old side axis: start a fresh one.
            const Vector3 h = std::abs(dir.y) < 0.9f ? Vector3(0, 1, 0) : Vector3(1, 0, 0);
            side = glm::normalize(glm::cross(h, dir));
        }
        tangent = dir;
        const Vector3 up = glm::cross(tangent, side);
        for (int j = 0; j < sides; ++j) {
            const Vector3 n = cosines[j] * side + sines[j] * up;
            vertex(points[i] + n * radius, n);
        }
    }
}

}  // namespace

void TubeMesh::Build(const std::vector<Vector3>& input, float radius, int sides, Mesh& mesh) {
    sides = std::max(sides, 3);
    std::vector<Vector3> points;
    DistinctPoints(input, points);

    std::vector<Vector3> vertices, normals;
    std::vector<uint32_t> triangles;
    if (points.size() >= 2) {
        vertices.reserve(points.size() * sides);
        normals.reserve(points.size() * sides);
        WalkTube(points, radius, sides, [&](const Vector3& p, const Vector3& n) {
            vertices.push_back(p);
            normals.push_back(n);
        });
        const uint32_t s = static_cast<uint32_t>(sides);
        triangles.reserve((points.size() - 1) * s * 6);
        for (uint32_t i = 0; i + 1 < points.size(); ++i) {
            for (uint32_t j = 0; j < s; ++j) {
                const uint32_t a = i * s + j, b = i * s + (j + 1) % s;
                const uint32_t c = a + s, d = b + s;
                // Counter-clockwise around the outward normal, like the built-in shapes.
                triangles.insert(triangles.end(), {a, b, c, b, d, c});
            }
        }
    }
    mesh.SetVertices(std::move(vertices));
    mesh.SetNormals(std::move(normals));
    mesh.SetTriangles(std::move(triangles));
    mesh.RecalculateBounds();
}

Bounds TubeMesh::BoundsOf(const std::vector<Vector3>& input, float radius, int sides) {
    sides = std::max(sides, 3);
    std::vector<Vector3> points;
    DistinctPoints(input, points);
    // As Mesh::RecalculateBounds takes them from the vertices.
    bool first = true;
    Vector3 lo(0), hi(0);
    WalkTube(points, radius, sides, [&](const Vector3& p, const Vector3&) {
        if (first) {
            lo = hi = p;
            first = false;
        }
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    });
    if (first) return {};
    return {(lo + hi) * 0.5f, (hi - lo) * 0.5f};
}

void TubeMesh::SmoothPath(const std::vector<Vector3>& input, int samples,
                          std::vector<Vector3>& path) {
    DistinctPoints(input, path);
    samples = std::max(samples, 1);
    const size_t n = path.size();
    if (n < 2 || samples == 1) return;
    const std::vector<Vector3> points = path;
    path.clear();
    path.reserve((n - 1) * static_cast<size_t>(samples) + 1);
    // Knot spacing by the square root of the distance (centripetal): no
    // cusps or loops where particles bunch up. Distinct points keep every
    // spacing above zero.
    auto knot = [](const Vector3& a, const Vector3& b) { return std::sqrt(glm::distance(a, b)); };
    for (size_t i = 0; i + 1 < n; ++i) {
        const Vector3& p1 = points[i];
        const Vector3& p2 = points[i + 1];
        // Past the ends, the curve carries straight on.
        const Vector3 p0 = i > 0 ? points[i - 1] : 2.0f * p1 - p2;
        const Vector3 p3 = i + 2 < n ? points[i + 2] : 2.0f * p2 - p1;
        const float d01 = knot(p0, p1), d12 = knot(p1, p2), d23 = knot(p2, p3);
        // Hermite tangents of the non-uniform curve, for the segment's unit interval.
        const Vector3 m1 = d12 * ((p1 - p0) / d01 - (p2 - p0) / (d01 + d12) + (p2 - p1) / d12);
        const Vector3 m2 = d12 * ((p2 - p1) / d12 - (p3 - p1) / (d12 + d23) + (p3 - p2) / d23);
        path.push_back(p1);
        for (int k = 1; k < samples; ++k) {
            const float u = static_cast<float>(k) / static_cast<float>(samples);
            const float u2 = u * u, u3 = u2 * u;
            path.push_back((2 * u3 - 3 * u2 + 1) * p1 + (u3 - 2 * u2 + u) * m1 +
                           (-2 * u3 + 3 * u2) * p2 + (u3 - u2) * m2);
        }
    }
    path.push_back(points.back());
}

namespace {

// EndInSphere on the back of the path.
void EndBackInSphere(std::vector<Vector3>& path, const Vector3& center, float depth) {
    if (path.empty()) return;
    auto inside = [&](const Vector3& p) { return glm::distance(p, center) <= depth; };
    if (!inside(path.back())) path.push_back(center);
    while (path.size() >= 2 && inside(path[path.size() - 2]))
        path.pop_back();
    if (path.size() < 2) return;
    // From the last point outside to the one inside: where |a + t (b - a) - c| = depth.
    const Vector3 a = path[path.size() - 2];
    const Vector3 ab = path.back() - a;
    const Vector3 ac = a - center;
    const float qa = glm::dot(ab, ab);
    const float qb = 2 * glm::dot(ab, ac);
    const float qc = glm::dot(ac, ac) - depth * depth;
    const float root = std::sqrt(std::max(qb * qb - 4 * qa * qc, 0.0f));
    const float t = qa > 0 ? std::clamp((-qb - root) / (2 * qa), 0.0f, 1.0f) : 1.0f;
    path.back() = a + ab * t;
}

}  // namespace

void TubeMesh::EndInSphere(std::vector<Vector3>& path, bool atStart, const Vector3& center,
                           float radius, float tubeRadius) {
    // Deep enough that the end ring's rim is inside the surface too, however
    // the ring is turned (a bent end's ring leans across the radius).
    const float depth = std::max(radius - tubeRadius, 0.0f);
    if (!atStart) {
        EndBackInSphere(path, center, depth);
        return;
    }
    std::reverse(path.begin(), path.end());
    EndBackInSphere(path, center, depth);
    std::reverse(path.begin(), path.end());
}

}  // namespace platform
