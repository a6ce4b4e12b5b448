#pragma once
// Draws its rope as a round tube through the particles as they are after
// every frame's updates. It is the rope's mesh renderer (materials, property
// blocks, visibility) with a mesh of its own in world space, so the rope's
// object needs no mesh filter. The tube is laid out when it is first asked
// for, so a run that draws nothing never builds it; its bounds are known
// without it. Where an end is tied to something drawn (a ball, the body),
// the tube ends inside that thing's surface, wherever the end particle is.

#include <memory>

#include "platform/render/MeshRenderer.h"

namespace platform::rope {

class Rope;

class RopeRenderer : public MeshRenderer {
public:
    // Around the tube; the radius is the rope's thickness.
    int sides = 8;
    // Rings per particle gap: 1 rings the particles alone; more bend the tube
    // along a smooth curve through them.
    int samplesPerSegment = 1;
    // End the tube inside the surfaces the rope's ends are tied to.
    bool endsInSurfaces = true;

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
    // One end's tie: the attachment's target and what draws it there.
    struct EndTie {
        Transform* target = nullptr;
        Ref<Renderer> drawn;
        bool found = false;
    };
    void EndInSurfaces();

    // What the last Rebuild took: the particles in world space, the radius
    // and the sides.
    std::vector<Vector3> points_;
    float radius_ = 0;
    int sides_ = 8;
    std::vector<Vector3> scratch_;
    std::vector<EndTie> ties_;
    mutable std::shared_ptr<Mesh> mesh_ = std::make_shared<Mesh>();
    mutable bool meshStale_ = true;
    mutable Bounds bounds_;
    mutable bool boundsStale_ = true;
};

}  // namespace platform::rope
