#pragma once
// A line through points, drawn as a flat strip that turns to face the
// camera. Its width along the line is `widthMultiplier` times the width
// curve read at the fraction of the line's length. Points are in world space,
// or in the object's space when `useWorldSpace` is off. The colour is the
// material's (and the property block's).

#include <vector>

#include "platform/render/AnimationCurve.h"
#include "platform/render/Renderer.h"

namespace platform {

class LineRenderer : public Renderer {
public:
    bool useWorldSpace = true;
    float widthMultiplier = 1;

    int positionCount() const { return static_cast<int>(positions_.size()); }
    // New points start at the origin; extra ones are dropped.
    void SetPositionCount(int count);
    void SetPosition(int index, const Vector3& position);
    Vector3 GetPosition(int index) const;
    const std::vector<Vector3>& positions() const { return positions_; }
    void SetPositions(const std::vector<Vector3>& positions) { positions_ = positions; }

    // A copy: change it, then hand it back.
    AnimationCurve widthCurve() const { return widthCurve_; }
    void SetWidthCurve(const AnimationCurve& curve) { widthCurve_ = curve; }
    float startWidth() const { return widthMultiplier * widthCurve_.Evaluate(0); }
    float endWidth() const { return widthMultiplier * widthCurve_.Evaluate(1); }

    // The points in world space.
    std::vector<Vector3> WorldPositions() const;
    // The strip seen from `eye`, in world space: two vertices per point, both
    // windings so it shows from either side.
    void BuildStrip(const Vector3& eye, std::vector<Vector3>& vertices,
                    std::vector<Vector3>& normals, std::vector<uint32_t>& triangles) const;

    Bounds bounds() const override;
    void Describe(Fields& f) override;

private:
    std::vector<Vector3> positions_;
    AnimationCurve widthCurve_ = AnimationCurve::Constant(1);
};

}  // namespace platform
