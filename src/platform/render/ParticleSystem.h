#pragma once
// Small bursts of particles (a poof, a sparkle, an explosion, confetti):
// each particle flies from the object's position, falls under gravity,
// shrinks and dies; all of them are drawn as one mesh in world space.

#include <memory>
#include <string>
#include <vector>

#include "platform/render/MeshRenderer.h"

namespace platform {

class ParticleSystem : public MeshRenderer {
public:
    struct Particle {
        Vector3 position{0};
        Vector3 velocity{0};
        float age = 0;
        float lifetime = 1;
        float size = 0.1f;
    };

    // What each new particle gets; `preset` fills these for the named looks
    // ("poof", "collect", "explosion", "confetti").
    float startLifetime = 0.6f;
    float startSpeed = 2;
    float startSize = 0.12f;
    float gravityModifier = 0.3f;
    // Particles fly within this many degrees of straight up; 180: any way.
    float spreadDegrees = 180;
    int burstCount = 12;
    int maxParticles = 200;
    bool playOnAwake = true;
    // The object goes once the last particle has died (one-shot effects).
    bool destroyWhenDone = false;

    void Emit(int count);
    void Clear() { particles_.clear(); }
    int particleCount() const { return static_cast<int>(particles_.size()); }
    const std::vector<Particle>& particles() const { return particles_; }
    bool isAlive() const { return !particles_.empty(); }

    // Fills the start values for a named look; false for an unknown name.
    bool ApplyPreset(const std::string& name);

    const Mesh* drawnMesh() const override { return mesh_.get(); }
    Matrix4 drawnMatrix() const override { return Matrix4(1); }

    void Awake() override;
    void OnEnable() override;
    void Update() override;
    void Describe(Fields& f) override;

private:
    void Rebuild();

    std::vector<Particle> particles_;
    std::shared_ptr<Mesh> mesh_ = std::make_shared<Mesh>();
    std::string preset_;
    bool emitted_ = false;
};

}  // namespace platform
