/*
 * Simulates bursts of particles on the CPU and turns the living ones into one mesh on each update.
 * Awake applies the named preset, OnEnable emits the first burst, and Update ages, moves and
 * removes particles before Rebuild makes the geometry. The emitted_ flag links these steps: it
 * stops OnEnable from bursting a second time, and stops destroyWhenDone from removing the object
 * before anything was emitted.
 */
#include "platform/render/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Fields.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "platform/scene/Registry.h"

namespace platform {

namespace {
struct Preset {
    const char* name;
    float lifetime, speed, size, gravity, spread;
    int burst;
};
constexpr Preset kPresets[] = {
    {"poof", 0.45f, 1.6f, 0.14f, -0.1f, 180, 10},      // a soft puff that drifts up
    {"collect", 0.5f, 2.5f, 0.07f, 0.2f, 180, 14},     // a quick sparkle
    {"explosion", 0.7f, 5.0f, 0.16f, 0.6f, 180, 28},   // a hard burst
    {"confetti", 1.6f, 6.0f, 0.09f, 0.5f, 35, 60},     // thrown up, raining down
};
}  // namespace

bool ParticleSystem::ApplyPreset(const std::string& name) {
    for (const Preset& p : kPresets) {
        if (name != p.name) continue;
        startLifetime = p.lifetime;
        startSpeed = p.speed;
        startSize = p.size;
        gravityModifier = p.gravity;
        spreadDegrees = p.spread;
        burstCount = p.burst;
        preset_ = name;
        return true;
    }
    return false;
}

// Stops quietly at maxParticles: with 195 alive and a limit of 200, a count of 12 adds 5. The new
// particles reach the mesh at the next Rebuild.
void ParticleSystem::Emit(int count) {
    const Vector3 origin = transform().position();
    const float spread = glm::radians(std::clamp(spreadDegrees, 0.0f, 180.0f));
    for (int i = 0; i < count && static_cast<int>(particles_.size()) < maxParticles; ++i) {
        // A direction within the spread around up, mostly in the play plane.
        const float angle = Random::Range(-spread, spread);
        // The angle is measured from +y: 0 gives (0, 1) and 90 degrees gives (1, 0) in x and y.
        Vector3 dir(std::sin(angle), std::cos(angle), Random::Range(-0.3f, 0.3f));
        dir = glm::normalize(dir);
        Particle p;
        p.position = origin;
        p.velocity = dir * startSpeed * Random::Range(0.6f, 1.0f);
        p.lifetime = startLifetime * Random::Range(0.7f, 1.0f);
        p.size = startSize * Random::Range(0.7f, 1.0f);
        particles_.push_back(p);
    }
    emitted_ = true;
}

void ParticleSystem::Awake() {
    if (!preset_.empty()) ApplyPreset(preset_);
}

void ParticleSystem::OnEnable() {
    if (playOnAwake && !emitted_) Emit(burstCount);
}

void ParticleSystem::Update() {
    const float dt = Time::deltaTime;
    const Vector3 g = Vector3(0, -9.81f, 0) * gravityModifier;
    for (Particle& p : particles_) {
        p.age += dt;
        p.velocity += g * dt;
        // The power makes the drag independent of the frame rate: two steps of half a second keep
        // the same fifth of the speed as one whole second.
        p.velocity *= std::pow(0.2f, dt);  // air slows them
        p.position += p.velocity * dt;
    }
    // Runs before Rebuild, so each particle left has an age below its lifetime. That keeps the
    // shrink factor above zero and a zero lifetime out of the division.
    std::erase_if(particles_, [](const Particle& p) { return p.age >= p.lifetime; });
    Rebuild();
    if (destroyWhenDone && emitted_ && particles_.empty()) World::Get().Destroy(gameObject());
}

void ParticleSystem::Rebuild() {
    // Each particle is a small diamond facing -z, shrinking as it ages.
    std::vector<Vector3> vertices, normals;
    std::vector<uint32_t> triangles;
    vertices.reserve(particles_.size() * 4);
    for (const Particle& p : particles_) {
        // Shrinks in a straight line with age: a size of 0.14 is 0.07 at half the lifetime.
        const float s = p.size * (1 - p.age / p.lifetime);
        const uint32_t base = static_cast<uint32_t>(vertices.size());
        for (const Vector3 corner : {Vector3(0, s, 0), Vector3(s, 0, 0), Vector3(0, -s, 0), Vector3(-s, 0, 0)}) {
            vertices.push_back(p.position + corner);
            normals.push_back(Vector3(0, 0, -1));
        }
        triangles.insert(triangles.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    }
    mesh_->SetVertices(std::move(vertices));
    mesh_->SetNormals(std::move(normals));
    mesh_->SetTriangles(std::move(triangles));
    mesh_->RecalculateBounds();
}

void ParticleSystem::Describe(Fields& f) {
    MeshRenderer::Describe(f);
    f("preset", preset_)("startLifetime", startLifetime)("startSpeed", startSpeed)("startSize", startSize)(
        "gravityModifier", gravityModifier)("spreadDegrees", spreadDegrees)("burstCount", burstCount)(
        "maxParticles", maxParticles)("playOnAwake", playOnAwake)("destroyWhenDone", destroyWhenDone);
    // Runs after the fields are read, so a named preset replaces start values read beside it.
    if (f.mode() == Fields::Mode::Read && !preset_.empty()) {
        const std::string name = preset_;
        if (!ApplyPreset(name)) f.ProblemAt("preset", "no preset \"" + name + "\" (poof, collect, explosion, confetti)");
    }
}

GLOOP_REGISTER(ParticleSystem, "ParticleSystem");

}  // namespace platform
