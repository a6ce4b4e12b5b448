#pragma once
// Ties a particle group of the rope on this object to a target transform.
// Dynamic: two-way, the target's rigid body and the particles pull on each
// other. Static: the particles follow the target.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/Component.h"

namespace platform {
class Rigidbody;
}

namespace platform::rope {

class Solver;

class Attachment : public Behaviour {
public:
    enum class AttachmentType { Static = 0, Dynamic = 1 };

    AttachmentType attachmentType = AttachmentType::Dynamic;
    Transform* target() const { return _target.get(); }
    void SetTarget(Transform* t) { _target = t; }
    const std::string& particleGroup() const { return _particleGroup; }
    void SetParticleGroup(std::string g) { _particleGroup = std::move(g); }
    Rigidbody* targetBody() const;

    void Describe(Fields& f) override;

private:
    Ref<Transform> _target;
    std::string _particleGroup;
};

// Marks a transform whose collider takes part in rope pins and coupling.
class ColliderLink : public Behaviour {
public:
    Rigidbody* body() const;
};

// Steps the rope solvers on its object and below it inside the physics
// step. Switching it off freezes those ropes.
class FixedUpdater : public Behaviour {
public:
    void OnEnable() override;
    void OnDisable() override;
    // One physics substep.
    void Substep(float dt);

private:
    int subscription_ = -1;
    // The solvers below, looked up again when the scene's structure changes.
    std::vector<Solver*> solvers_;
    uint64_t solversVersion_ = 0;
};

}  // namespace platform::rope
