/*
 * Builds, edits and copies triangle meshes in memory, and makes four built-in shapes that are
 * shared by pointer. Changing vertices, normals or indices raises version_, which tells a renderer
 * to upload again, but the setters leave bounds_ alone, so RecalculateBounds has to follow a
 * change of vertices. Each shape maker fills its arrays, hands them to a new mesh and computes the
 * bounds last. Triangles wind counter-clockwise around their outward normal.
 */
#include "platform/render/Mesh.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace platform {

// Both corners are worked out before center is written, because min() and max() read it. A default
// Bounds is a point at the origin, so the origin stays inside: adding (2, 0, 0) gives center (1,
// 0, 0) and extents (1, 0, 0).
void Bounds::Encapsulate(const Vector3& p) {
    Vector3 lo = glm::min(min(), p), hi = glm::max(max(), p);
    center = (lo + hi) * 0.5f;
    extents = (hi - lo) * 0.5f;
}

void Mesh::SetVertices(std::vector<Vector3> v) {
    vertices_ = std::move(v);
    ++version_;
}

void Mesh::RecalculateBounds() {
    if (vertices_.empty()) {
        bounds_ = {};
        return;
    }
    // Starting from a real vertex, not from zero, keeps the origin out of the box of a mesh that
    // lies away from it.
    Vector3 lo = vertices_[0], hi = vertices_[0];
    for (const Vector3& p : vertices_) {
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
    bounds_.center = (lo + hi) * 0.5f;
    bounds_.extents = (hi - lo) * 0.5f;
}

// Adds each triangle's cross product to its three corners before scaling to unit length. The
// product's length is twice the triangle's area, so larger faces pull a shared normal harder. Each
// index must be below the vertex count.
void Mesh::RecalculateNormals() {
    normals_.assign(vertices_.size(), Vector3(0));
    for (size_t i = 0; i + 2 < triangles_.size(); i += 3) {
        const uint32_t a = triangles_[i], b = triangles_[i + 1], c = triangles_[i + 2];
        const Vector3 n = glm::cross(vertices_[b] - vertices_[a], vertices_[c] - vertices_[a]);
        normals_[a] += n;
        normals_[b] += n;
        normals_[c] += n;
    }
    for (Vector3& n : normals_) {
        // A vertex in no triangle, or one whose faces cancel out, sums to zero; it gets +y in
        // place of a division by zero.
        const float len = glm::length(n);
        n = len > 0 ? n / len : Vector3(0, 1, 0);
    }
    ++version_;
}

// Deep copy for editing a shared shape. The copy's version_ starts again at 0.
std::shared_ptr<Mesh> Mesh::Clone() const {
    auto m = std::make_shared<Mesh>();
    m->name = name;
    m->vertices_ = vertices_;
    m->normals_ = normals_;
    m->triangles_ = triangles_;
    m->bounds_ = bounds_;
    return m;
}

namespace {

std::shared_ptr<Mesh> MakeSphere() {
    // An icosphere subdivided twice: 162 vertices, 320 triangles.
    const float t = (1.0f + std::sqrt(5.0f)) / 2.0f;
    std::vector<Vector3> v = {{-1, t, 0}, {1, t, 0}, {-1, -t, 0}, {1, -t, 0}, {0, -1, t}, {0, 1, t},
                              {0, -1, -t}, {0, 1, -t}, {t, 0, -1}, {t, 0, 1}, {-t, 0, -1}, {-t, 0, 1}};
    std::vector<uint32_t> f = {0, 11, 5, 0, 5, 1, 0, 1, 7, 0, 7, 10, 0, 10, 11, 1, 5, 9, 5, 11, 4,
                               11, 10, 2, 10, 7, 6, 7, 1, 8, 3, 9, 4, 3, 4, 2, 3, 2, 6, 3, 6, 8,
                               3, 8, 9, 4, 9, 5, 2, 4, 11, 6, 2, 10, 8, 6, 7, 9, 8, 1};
    for (Vector3& p : v) p = glm::normalize(p);
    for (int level = 0; level < 2; ++level) {
        // Two triangles share each edge, and the map gives the second one the midpoint made for
        // the first. So vertices grow by the number of edges: 12 + 30 = 42, then 42 + 120 = 162.
        std::map<std::pair<uint32_t, uint32_t>, uint32_t> mid;
        auto middle = [&](uint32_t a, uint32_t b) {
            // Sorted, so that an edge met as (a, b) and as (b, a) has one key.
            auto key = std::minmax(a, b);
            auto it = mid.find(key);
            if (it != mid.end()) return it->second;
            v.push_back(glm::normalize(v[a] + v[b]));
            return mid[key] = static_cast<uint32_t>(v.size() - 1);
        };
        std::vector<uint32_t> next;
        for (size_t i = 0; i < f.size(); i += 3) {
            const uint32_t a = f[i], b = f[i + 1], c = f[i + 2];
            const uint32_t ab = middle(a, b), bc = middle(b, c), ca = middle(c, a);
            next.insert(next.end(), {a, ab, ca, b, bc, ab, c, ca, bc, ab, bc, ca});
        }
        f = std::move(next);
    }
    auto m = std::make_shared<Mesh>();
    m->name = "Sphere";
    // On a unit sphere a point is its own normal, so the copy is taken before the radius shrinks
    // to 0.5.
    std::vector<Vector3> normals = v;
    for (Vector3& p : v) p *= 0.5f;
    m->SetVertices(std::move(v));
    m->SetNormals(std::move(normals));
    m->SetTriangles(std::move(f));
    m->RecalculateBounds();
    return m;
}

std::shared_ptr<Mesh> MakeCube() {
    std::vector<Vector3> v, n;
    std::vector<uint32_t> f;
    const Vector3 axes[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    for (const Vector3& normal : axes) {
        // u must not be parallel to the normal, so the y faces use x. Each face has its own four
        // vertices, which keeps the cube's edges hard.
        const Vector3 u = std::abs(normal.y) > 0.5f ? Vector3(1, 0, 0) : Vector3(0, 1, 0);
        const Vector3 w = glm::cross(normal, u);
        const uint32_t base = static_cast<uint32_t>(v.size());
        for (const Vector2 c : {Vector2(-1, -1), Vector2(1, -1), Vector2(1, 1), Vector2(-1, 1)}) {
            v.push_back(0.5f * (normal + c.x * u + c.y * w));
            n.push_back(normal);
        }
        f.insert(f.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    }
    auto m = std::make_shared<Mesh>();
    m->name = "Cube";
    m->SetVertices(std::move(v));
    m->SetNormals(std::move(n));
    m->SetTriangles(std::move(f));
    m->RecalculateBounds();
    return m;
}

std::shared_ptr<Mesh> MakeQuad() {
    auto m = std::make_shared<Mesh>();
    m->name = "Quad";
    m->SetVertices({{-0.5f, -0.5f, 0}, {0.5f, -0.5f, 0}, {0.5f, 0.5f, 0}, {-0.5f, 0.5f, 0}});
    m->SetNormals({{0, 0, -1}, {0, 0, -1}, {0, 0, -1}, {0, 0, -1}});
    // This order runs clockwise in the x-y plane, so the triangles face -z like their normals.
    m->SetTriangles({0, 2, 1, 0, 3, 2});
    m->RecalculateBounds();
    return m;
}


// Unit cylinder along z (diameter 1, depth 1): its caps face the camera, so
// scaled flat it is a coin, a wheel or a plate. 24 sides, flat-shaded caps.
std::shared_ptr<Mesh> MakeCylinder() {
    constexpr int kSides = 24;
    std::vector<Vector3> v, n;
    std::vector<uint32_t> f;
    for (float z : {-0.5f, 0.5f}) {
        const uint32_t centre = static_cast<uint32_t>(v.size());
        v.push_back({0, 0, z});
        n.push_back({0, 0, z * 2});
        for (int i = 0; i < kSides; ++i) {
            const float a = 6.2831853f * i / kSides;
            v.push_back({0.5f * std::cos(a), 0.5f * std::sin(a), z});
            n.push_back({0, 0, z * 2});
        }
        for (uint32_t i = 0; i < kSides; ++i) {
            // The remainder closes the ring: side 23 joins back to the first rim vertex.
            const uint32_t a = centre + 1 + i, b = centre + 1 + (i + 1) % kSides;
            // Counter-clockwise seen from outside the cap.
            if (z < 0)
                f.insert(f.end(), {centre, b, a});
            else
                f.insert(f.end(), {centre, a, b});
        }
    }
    // The rim points are repeated here with radial normals, so the side shades smoothly while the
    // caps stay flat.
    const uint32_t side = static_cast<uint32_t>(v.size());
    for (int i = 0; i < kSides; ++i) {
        const float a = 6.2831853f * i / kSides;
        const Vector3 radial(std::cos(a), std::sin(a), 0);
        v.push_back(0.5f * radial + Vector3(0, 0, -0.5f));
        v.push_back(0.5f * radial + Vector3(0, 0, 0.5f));
        n.push_back(radial);
        n.push_back(radial);
    }
    for (uint32_t i = 0; i < kSides; ++i) {
        const uint32_t a = side + 2 * i, b = side + 2 * ((i + 1) % kSides);
        f.insert(f.end(), {a, b, a + 1, b, b + 1, a + 1});
    }
    auto m = std::make_shared<Mesh>();
    m->name = "Cylinder";
    m->SetVertices(std::move(v));
    m->SetNormals(std::move(n));
    m->SetTriangles(std::move(f));
    m->RecalculateBounds();
    return m;
}

}  // namespace

// The first call makes all four shapes, whichever is asked for. Later calls return the same
// pointers, so comparing addresses is enough to recognise a built-in shape. An unknown name gives
// null.
std::shared_ptr<Mesh> Mesh::Builtin(std::string_view shape) {
    static const std::shared_ptr<Mesh> sphere = MakeSphere();
    static const std::shared_ptr<Mesh> cube = MakeCube();
    static const std::shared_ptr<Mesh> quad = MakeQuad();
    static const std::shared_ptr<Mesh> cylinder = MakeCylinder();
    if (shape == "Sphere") return sphere;
    if (shape == "Cube") return cube;
    if (shape == "Quad") return quad;
    if (shape == "Cylinder") return cylinder;
    return nullptr;
}

}  // namespace platform
