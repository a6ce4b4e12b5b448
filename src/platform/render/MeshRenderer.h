#pragma once
// Draws the object's mesh. Its world bounds are known headless too.

#include <memory>

#include "platform/render/Renderer.h"

namespace platform {

class MeshFilter;

class MeshRenderer : public Renderer {
public:
    // The mesh's bounds carried into world space (an axis-aligned box around
    // the transformed local box).
    Bounds bounds() const override;

    // What is drawn and where: the mesh filter's mesh in the object's space,
    // unless a renderer builds its own (ropes build theirs in world space).
    virtual const Mesh* drawnMesh() const;
    virtual Matrix4 drawnMatrix() const;

protected:
    // `local` carried by `m`: the axis-aligned box around the moved box.
    static Bounds ToWorld(const Bounds& local, const Matrix4& m);

private:
    // The object's mesh filter, looked up again when the scene's structure
    // changes.
    mutable const MeshFilter* filter_ = nullptr;
    mutable uint64_t filterVersion_ = 0;
    // The world bounds of the filter's mesh, kept while neither the mesh
    // (held, so that its address cannot come back as another mesh's), its
    // own bounds nor the pose have changed: most renderers stand still.
    mutable std::shared_ptr<const Mesh> boundsMesh_;
    mutable Bounds boundsLocal_, bounds_;
    mutable uint64_t boundsPose_ = 0;
};

}  // namespace platform
