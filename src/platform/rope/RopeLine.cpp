/*
 * Turns the rope's particles from solver space into world-space points each frame and hands them
 * to the line renderer.
 */
#include "platform/rope/RopeLine.h"

#include "platform/core/Fields.h"
#include "platform/render/LineRenderer.h"
#include "platform/rope/Rope.h"
#include "platform/rope/Solver.h"
#include "platform/scene/Registry.h"

namespace platform::rope {

void RopeLine::LateUpdate() {
    const Rope* rope = GetComponent<Rope>();
    LineRenderer* line = GetComponent<LineRenderer>();
    if (!rope || !line || !rope->solver()) return;
    const Solver& s = *rope->solver();
    const auto& idx = rope->solverIndices();
    std::vector<Vector3> points;
    points.reserve(idx.size());
    for (int i : idx) points.push_back(s.ToWorld(Vector3(s.positions[i])));
    // The points are already in world space; the object's transform must not move them again.
    line->useWorldSpace = true;
    line->SetPositions(points);
    // Thickness is a radius: 0.1 at scale 1 gives 0.2.
    line->widthMultiplier = 2 * rope->thickness() * widthScale;
}

void RopeLine::Describe(Fields& f) { f("widthScale", widthScale); }

GLOOP_REGISTER(RopeLine, "rope.RopeLine");

}  // namespace platform::rope
