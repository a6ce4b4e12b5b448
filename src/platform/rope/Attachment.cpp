/*
 * Stores what ties a rope to its target, finds rigid bodies by walking up from a transform, and
 * drives the solvers from the physics substep through a subscription held while the updater is
 * enabled.
 */
#include "platform/rope/Attachment.h"

#include "platform/core/Fields.h"
#include "platform/rope/RopeBodies.h"
#include "platform/rope/Solver.h"
#include "platform/core/World.h"
#include "platform/scene/Registry.h"

namespace platform::rope {

Rigidbody* Attachment::targetBody() const { return _target ? detail::BodyOf(_target.get()) : nullptr; }

void Attachment::Describe(Fields& f) {
    std::string kind = attachmentType == AttachmentType::Dynamic ? "dynamic" : "static";
    f("attachmentType", kind)("target", _target)("particleGroup", _particleGroup);
    if (f.mode() == Fields::Mode::Read) {
        if (kind == "dynamic") {
            attachmentType = AttachmentType::Dynamic;
        } else if (kind == "static") {
            attachmentType = AttachmentType::Static;
        } else {
            // Other text leaves attachmentType as it was.
            f.ProblemAt("attachmentType", "expected \"dynamic\" or \"static\"");
        }
    }
}

Rigidbody* ColliderLink::body() const { return detail::BodyOf(&transform()); }

void FixedUpdater::OnEnable() {
    // The callback captures this, so OnDisable has to drop it. Without a physics world the token
    // is -1, which unsubscribing ignores.
    subscription_ = detail::SubscribeSubsteps([this](float dt) { Substep(dt); });
}

void FixedUpdater::OnDisable() {
    detail::UnsubscribeSubsteps(subscription_);
    subscription_ = -1;
}

void FixedUpdater::Substep(float dt) {
    // The solvers on this object and below it.
    const uint64_t version = World::Get().structureVersion();
    // The raw pointers are reused only while the structure version stays the same.
    if (version != solversVersion_) {
        solvers_ = gameObject()->GetComponentsInChildren<Solver>();
        solversVersion_ = version;
    }
    // The cached list says nothing about enabled state, so that is checked at every substep.
    for (Solver* s : solvers_)
        if (s->isActiveAndEnabled()) s->Substep(dt);
}

GLOOP_REGISTER(Attachment, "rope.Attachment");
GLOOP_REGISTER(ColliderLink, "rope.ColliderLink");
GLOOP_REGISTER(FixedUpdater, "rope.FixedUpdater");

}  // namespace platform::rope
