/*
 * Shares ownership of one mesh with its other users, starting from the built-in sphere.
 */
#pragma once
// Holds the mesh an object shows.

#include <memory>
#include <string>

#include "platform/core/Component.h"
#include "platform/render/Mesh.h"

namespace platform {

class MeshFilter : public Component {
public:
    Mesh* sharedMesh() const { return mesh_.get(); }
    const std::shared_ptr<Mesh>& sharedMeshPtr() const { return mesh_; }
    // Null is accepted: a renderer drawing this filter's mesh then has nothing to draw.
    void SetSharedMesh(std::shared_ptr<Mesh> mesh) { mesh_ = std::move(mesh); }

    void Describe(Fields& f) override;

private:
    std::shared_ptr<Mesh> mesh_ = Mesh::Builtin("Sphere");
};

}  // namespace platform
