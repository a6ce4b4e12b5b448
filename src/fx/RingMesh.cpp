/*
 * Lays out a circle of points and has the tube builder sweep it into a mesh, which goes to the
 * filter on the same object. This happens in Awake alone, so the fields must be set before then;
 * later changes do not rebuild the ring.
 */
#include "fx/RingMesh.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "platform/core/Fields.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/TubeMesh.h"
#include "platform/scene/Registry.h"
#include "platform/scene/Validation.h"

namespace fx {

void RingMesh::Awake() {
    platform::MeshFilter* filter = GetComponent<platform::MeshFilter>();
    if (!filter) return;
    // Three is the fewest steps that enclose an area, and the clamp also keeps the angle's divisor
    // above zero.
    const int steps = std::max(segments, 3);
    // Closed by coming back to the first point: a planar circle carries the
    // tube's frame round without a twist, so the seam meets.
    std::vector<platform::Vector3> circle;
    // One more than the steps, for the repeated first point: 24 segments make 25 points.
    circle.reserve(steps + 1);
    for (int i = 0; i <= steps; ++i) {
        const float a =
            2 * std::numbers::pi_v<float> * static_cast<float>(i) / static_cast<float>(steps);
        circle.emplace_back(radius * std::cos(a), radius * std::sin(a), 0);
    }
    // Rounding leaves the sine of a full turn slightly off zero, so the copy makes both ends
    // exactly equal.
    circle.back() = circle.front();
    auto mesh = std::make_shared<platform::Mesh>();
    mesh->name = "Ring";
    platform::TubeMesh::Build(circle, thickness, sides, *mesh);
    filter->SetSharedMesh(std::move(mesh));
}

void RingMesh::Describe(platform::Fields& f) {
    f("radius", radius)("thickness", thickness)("segments", segments)("sides", sides);
}

void RingMesh::Validate(platform::ValidationReport& report) {
    if (!(radius > 0)) report.Problem("radius", "a ring needs a radius above 0");
    // A tube as thick as the radius would reach the centre and close the hole.
    if (!(thickness > 0 && thickness < radius))
        report.Problem("thickness", "the tube must be thinner than the ring");
    if (!GetComponent<platform::MeshFilter>())
        report.Problem("", "a ring mesh needs a mesh filter beside it");
}

GLOOP_REGISTER(RingMesh, "fx.RingMesh");

}  // namespace fx
