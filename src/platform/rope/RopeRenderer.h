#pragma once
// Draws its rope as a round tube through the particles, rebuilt after every
// frame's updates. It is the rope's mesh renderer (materials, property
// blocks, visibility) with a mesh of its own in world space, so the rope's
// object needs no mesh filter.

#include <memory>

#include "platform/render/MeshRenderer.h"

namespace platform::rope {

class Rope;

class RopeRenderer : public MeshRenderer {
public:
    // Around the tube; the radius is the rope's thickness.
    int sides = 8;

    const Mesh* drawnMesh() const override { return mesh_.get(); }
    Matrix4 drawnMatrix() const override { return Matrix4(1); }

    // Lays the tube along the rope's particles as they are now.
    void Rebuild();

    void Start() override { Rebuild(); }
    void LateUpdate() override { Rebuild(); }
    void Describe(Fields& f) override;

private:
    std::shared_ptr<Mesh> mesh_ = std::make_shared<Mesh>();
    std::vector<Vector3> points_;
};

}  // namespace platform::rope
