#pragma once
// Deforms a mesh vertex by vertex: each vertex follows its rest position
// through a spring, so the mesh wobbles when its object moves or turns.

#include <memory>
#include <vector>

#include "platform/core/Component.h"
#include "platform/render/Mesh.h"

namespace platform {
class MeshRenderer;
}

class JellyMesh : public platform::Behaviour {
public:
    struct JellyVertex {
        int ID = 0;
        platform::Vector3 Position{0};
        platform::Vector3 velocity{0};
        platform::Vector3 Force{0};

        JellyVertex(int id, const platform::Vector3& position) : ID(id), Position(position) {}
        // One spring step toward `target`; once it barely moves it snaps there.
        void Shake(const platform::Vector3& target, float m, float s, float d);
    };

    float Intensity = 1;
    float Mass = 1;
    float stiffness = 1;
    float damping = 0.75f;

    std::shared_ptr<platform::Mesh> OriginalMesh;
    std::shared_ptr<platform::Mesh> MeshClone;
    std::vector<JellyVertex> jv;
    std::vector<platform::Vector3> vertexArray;

    void Start() override;
    void FixedUpdate() override;

    void Describe(platform::Fields& f) override;

private:
    platform::Ref<platform::MeshRenderer> _renderer;
};

// Holds the body's two jelly meshes.
class BodyMover : public platform::Behaviour {
public:
    platform::Ref<JellyMesh> jellyMesh;
    platform::Ref<JellyMesh> faceMesh;

    void Describe(platform::Fields& f) override;
};
