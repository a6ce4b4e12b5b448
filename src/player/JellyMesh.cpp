/*
 * Computes the wobble in world space and writes it back in local space. Start() gives the filter
 * its own mesh copy and makes one spring per vertex. Each physics step pulls the springs toward
 * where the rest vertices now are, then blends rest and sprung positions into the copy.
 * OriginalMesh is only read, as the rest shape.
 */
#include "player/JellyMesh.h"

#include <algorithm>

#include "platform/core/Fields.h"
#include "platform/core/Log.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/scene/Registry.h"

using platform::Vector3;

void JellyMesh::JellyVertex::Shake(const Vector3& target, float m, float s, float d) {
    Force = (target - Position) * s;
    // No time step enters, so the feel depends on the physics rate. With m and s at 1 and d at
    // 0.75, a target 1 away moves the vertex by 0.75 and then by 0.75 again, past the target,
    // before it swings back.
    velocity = (velocity + Force / m) * d;
    Position += velocity;
    if (glm::length(velocity + Force + Force / m) < 0.001f) Position = target;
}

void JellyMesh::Start() {
    auto* filter = GetComponent<platform::MeshFilter>();
    if (!filter || !filter->sharedMesh()) {
        platform::Log::Error("JellyMesh on '{}' needs a mesh filter with a mesh", gameObject()->name);
        SetEnabled(false);
        return;
    }
    OriginalMesh = filter->sharedMeshPtr();
    MeshClone = OriginalMesh->Clone();
    filter->SetSharedMesh(MeshClone);
    _renderer = GetComponent<platform::MeshRenderer>();
    const auto& vertices = MeshClone->vertices();
    jv.clear();
    jv.reserve(vertices.size());
    for (size_t i = 0; i < vertices.size(); ++i)
        jv.emplace_back(static_cast<int>(i), transform().TransformPoint(vertices[i]));
}

void JellyMesh::FixedUpdate() {
    if (!OriginalMesh || !MeshClone) return;
    // Starting from the rest shape each step keeps the blend from piling up on the last one.
    vertexArray = OriginalMesh->vertices();
    const platform::Matrix4 toWorld = transform().localToWorldMatrix();
    const platform::Matrix4 toLocal = glm::inverse(toWorld);
    const platform::Bounds bounds =
        _renderer ? _renderer->bounds() : platform::Bounds{transform().position(), Vector3(0.5f)};
    const float cy = bounds.center.y;
    const float h = bounds.size().y;
    for (JellyVertex& v : jv) {
        const Vector3 target = Vector3(toWorld * platform::Vector4(vertexArray[v.ID], 1));
        v.Shake(target, Mass, stiffness, damping);
        const Vector3 local = Vector3(toLocal * platform::Vector4(v.Position, 1));
        // The lower part of the mesh wobbles less.
        const float k = h > 0 ? std::clamp(Intensity * (1 - (cy - target.y) / h), 0.0f, 1.0f) : 0.0f;
        // With Intensity 1, k is 1 from the centre of the bounds upward and falls to 0.5 at the
        // bottom, where cy - target.y is h / 2. Flat bounds give 0, which leaves the rest shape.
        vertexArray[v.ID] = glm::mix(vertexArray[v.ID], local, k);
    }
    MeshClone->SetVertices(vertexArray);
}

void JellyMesh::Describe(platform::Fields& f) {
    f("Intensity", Intensity)("Mass", Mass)("stiffness", stiffness)("damping", damping);
}

void BodyMover::Describe(platform::Fields& f) { f("jellyMesh", jellyMesh)("faceMesh", faceMesh); }

GLOOP_REGISTER(JellyMesh, "JellyMesh");
GLOOP_REGISTER(BodyMover, "BodyMover");
