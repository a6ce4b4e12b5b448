#pragma once
// Position-based (XPBD) rope particles. Stepped inside the physics step, once
// per substep, so the pull between ropes and rigid bodies goes both ways: an
// attached body is a particle with the body's inverse mass, and its
// correction goes back into the body's position and velocity.

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/LayerMask.h"
#include "platform/core/Math.h"

namespace platform {
class Rigidbody;
}

namespace platform::rope {

class Rope;

class Solver : public Behaviour {
public:
    // The two collision switches.
    bool collideWithColliders = true;
    bool collideParticles = true;
    // What particles collide with.
    LayerMask collisionMask{0xffffffffu};
    int iterations = 8;
    // Velocity kept per second (air drag).
    float damping = 0.5f;
    // The most speed a rope correction may give an attached body.
    float maxBodySpeed = 20;
    Vector3 gravity{0, -9.81f, 0};

    // Particles by solver index: positions in the solver's space, w unused.
    std::vector<Vector4> positions;
    std::vector<Vector4> velocities;
    std::vector<float> invMasses;

    // Takes `count` particles for a rope; answers the first solver index.
    int Allocate(int count);
    void Release(int first, int count);
    const std::vector<Rope*>& ropes() const { return ropes_; }

    // One substep of `dt` seconds.
    void Substep(float dt);

    // Between solver space and world space, by the solver's pose now.
    Vector3 ToWorld(const Vector3& p) const;
    Vector3 ToSolver(const Vector3& p) const;

    void OnEnable() override;
    void OnDisable() override;
    void Describe(Fields& f) override;

private:
    friend class Rope;
    void Register(Rope* rope);
    void Unregister(Rope* rope);
    void CollideParticles(float radius);
    // Within a substep the solver's pose is taken once, at its start.
    Vector3 CachedToWorld(const Vector3& p) const {
        return identity_ ? p : Vector3(toWorld_ * Vector4(p, 1));
    }
    Vector3 CachedToSolver(const Vector3& p) const {
        return identity_ ? p : Vector3(toSolver_ * Vector4(p, 1));
    }

    // A rigid body at the end of one or more ropes. The solver treats it as
    // one particle: each rope's end particle on it takes the body's solved
    // position before its constraints and hands it back after, so ropes
    // that share a body correct it in turn rather than all at once (which
    // would overshoot and feed energy into a swing).
    struct BodyEnd {
        Rigidbody* body;
        Vector3 start;   // where the body was at the start of the substep
        Vector3 solved;  // where the ropes have moved it so far
    };
    struct BodyParticle {
        int particle;
        int body;  // index into bodies_
    };
    struct CellEntry {
        uint64_t key;  // the cell, ordered by x then y
        int32_t cx, cy;
        int index;
        int rope;
    };

    std::vector<Rope*> ropes_;
    std::vector<Vector3> previous_;
    std::vector<float> weights_;
    std::vector<uint8_t> held_;
    std::vector<BodyEnd> bodies_;
    // Rope r's end particles on bodies are bodyParticles_[bodyRange_[r] .. bodyRange_[r + 1]).
    std::vector<BodyParticle> bodyParticles_;
    std::vector<size_t> bodyRange_;
    std::vector<const Rope*> active_;
    std::vector<float> tetherLengths_;     // by active rope
    std::vector<Vector3> worldPositions_;  // this substep's, for the collisions
    std::vector<CellEntry> cells_;         // sorted by cell, kept for the next substep's sort
    std::vector<CellEntry> candidates_,
        lastCandidates_;  // this substep's and cells_' particles, in rope order
    std::vector<bool> used_;
    Matrix4 toWorld_{1}, toSolver_{1};
    bool identity_ = true;
    float keep_ = 1;  // the velocity kept over a substep, for keepFor_ = {damping, dt}
    float keepFor_[2] = {-1, -1};
};

}  // namespace platform::rope
