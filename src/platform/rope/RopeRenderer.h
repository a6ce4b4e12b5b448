#pragma once
// Draws its rope as a round tube through the particles as they are after
// every frame's updates. It is the rope's mesh renderer (materials, property
// blocks, visibility) with a mesh of its own in world space, so the rope's
// object needs no mesh filter. The tube is laid out when it is first asked
// for, so a run that draws nothing never builds it; its bounds are known
// without it.

#include <memory>

#include "platform/render/MeshRenderer.h"

namespace platform::rope {

class Rope;

class RopeRenderer : public MeshRenderer {
public:
    // Around the tube; the radius is the rope's thickness.
    int sides = 8;

    const Mesh* drawnMesh() const override;
    Matrix4 drawnMatrix() const override { return Matrix4(1); }
    Bounds bounds() const override;
    // The particles' box grown by the radius.
    bool LooseBounds(Bounds& loose) const override;

    // The tube follows the rope's particles as they are now.
    void Rebuild();

    void Start() override { Rebuild(); }
    void LateUpdate() override { Rebuild(); }
    void Describe(Fields& f) override;

private:
    // What the last Rebuild took: the particles in world space, the radius
    // and the sides.
    std::vector<Vector3> points_;
    float radius_ = 0;
    int sides_ = 8;
    mutable std::shared_ptr<Mesh> mesh_ = std::make_shared<Mesh>();
    mutable bool meshStale_ = true;
    mutable Bounds bounds_;
    mutable bool boundsStale_ = true;
};

}  // namespace platform::rope
