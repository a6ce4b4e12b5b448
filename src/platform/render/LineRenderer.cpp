/*
 * Stores a polyline and turns it into a camera-facing triangle strip. Local points are first taken
 * to world space, which both the strip and the bounds work from. The strip depends on the eye
 * position, so it has to be rebuilt when the eye moves, whereas the bounds allow for the width in
 * every direction and need no eye.
 */
#include "platform/render/LineRenderer.h"

#include <algorithm>

#include "platform/core/Fields.h"
#include "platform/core/Transform.h"
#include "platform/scene/Registry.h"

namespace platform {

void LineRenderer::SetPositionCount(int count) {
    positions_.resize(std::max(0, count), Vector3(0));
}

// An index out of range is ignored here, and GetPosition answers the origin for one.
void LineRenderer::SetPosition(int index, const Vector3& position) {
    if (index >= 0 && index < positionCount()) positions_[index] = position;
}

Vector3 LineRenderer::GetPosition(int index) const {
    return index >= 0 && index < positionCount() ? positions_[index] : Vector3(0);
}

std::vector<Vector3> LineRenderer::WorldPositions() const {
    if (useWorldSpace) return positions_;
    const Matrix4 m = transform().localToWorldMatrix();
    std::vector<Vector3> out;
    out.reserve(positions_.size());
    for (const Vector3& p : positions_)
        out.emplace_back(m * Vector4(p, 1));
    return out;
}

void LineRenderer::BuildStrip(const Vector3& eye, std::vector<Vector3>& vertices,
                              std::vector<Vector3>& normals,
                              std::vector<uint32_t>& triangles) const {
    vertices.clear();
    normals.clear();
    triangles.clear();
    const std::vector<Vector3> points = WorldPositions();
    // The outputs are already cleared, so fewer than two points yields an empty strip rather than
    // old data.
    if (points.size() < 2) return;
    float total = 0;
    for (size_t i = 1; i < points.size(); ++i)
        total += glm::distance(points[i - 1], points[i]);
    float along = 0;
    Vector3 lastSide(1, 0, 0);
    for (size_t i = 0; i < points.size(); ++i) {
        if (i > 0) along += glm::distance(points[i - 1], points[i]);
        // The direction at a point: across its neighbours, so corners bend smoothly.
        const Vector3 dir = points[std::min(i + 1, points.size() - 1)] - points[i > 0 ? i - 1 : 0];
        const Vector3 toEye = eye - points[i];
        // Perpendicular to both the line and the view, so the width spreads across the screen. A
        // line along +x seen from -z gets side +y.
        Vector3 side = glm::cross(dir, toEye);
        const float len = glm::length(side);
        // Seen end-on (or a repeated point): keep the last good side.
        side = len > 1e-6f ? side / len : lastSide;
        lastSide = side;
        // Segments of length 1 and 3 read the curve at 0, 0.25 and 1. When all points coincide
        // there is no length to divide by, so the index spreads them evenly instead.
        const float t = total > 0 ? along / total
                                  : static_cast<float>(i) / static_cast<float>(points.size() - 1);
        const float half = 0.5f * widthMultiplier * widthCurve_.Evaluate(t);
        const float eyeLen = glm::length(toEye);
        const Vector3 normal = eyeLen > 0 ? toEye / eyeLen : Vector3(0, 0, -1);
        vertices.push_back(points[i] - side * half);
        vertices.push_back(points[i] + side * half);
        normals.push_back(normal);
        normals.push_back(normal);
    }
    for (uint32_t i = 0; i + 1 < points.size(); ++i) {
        // Point i owns vertices 2i and 2i + 1, so each segment joins its pair to the next one.
        // Three points give 6 vertices and 2 * 12 = 24 indices.
        const uint32_t a = 2 * i, b = a + 1, c = a + 2, d = a + 3;
        triangles.insert(triangles.end(), {a, b, c, b, d, c, a, c, b, b, c, d});
    }
}

Bounds LineRenderer::bounds() const {
    const std::vector<Vector3> points = WorldPositions();
    if (points.empty()) return {transform().position(), Vector3(0)};
    Bounds b{points[0], Vector3(0)};
    for (const Vector3& p : points)
        b.Encapsulate(p);
    float widest = 0;
    // The curve is straight between keys and flat outside them, so no point on it is higher than
    // the highest key.
    for (const Keyframe& k : widthCurve_.keys())
        widest = std::max(widest, k.value);
    // Half the width is added on every axis because the side can point anywhere: a widest key of 1
    // with multiplier 0.4 grows each extent by 0.2.
    b.extents += Vector3(0.5f * widest * std::abs(widthMultiplier));
    return b;
}

void LineRenderer::Describe(Fields& f) {
    Renderer::Describe(f);
    f("useWorldSpace", useWorldSpace)("widthMultiplier", widthMultiplier)(
        "widthCurve", widthCurve_)("positions", positions_);
}

GLOOP_REGISTER(LineRenderer, "LineRenderer");

}  // namespace platform
