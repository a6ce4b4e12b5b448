/*
 * Switches a rope hand on and off, tells its animator whether draggable objects are in reach, and
 * can build its rope. Start() leaves the ball disabled and the body kinematic; Activate() frees
 * both, and each switch fades on from the colour now in _propertyBlock. The trigger callbacks and
 * a sweep each physics step maintain _triggeredObjects, and the animator's flag follows whether
 * that list is empty. GenerateBlueprint() is separate from the switching: over several frames it
 * generates the rope, lays out its particles and ties its ends to the base and the hand.
 */
#include "player/ManipulatorHand.h"

#include <algorithm>
#include <limits>

#include "draggables/DraggableObject.h"
#include "platform/anim/Animator.h"
#include "platform/core/Fields.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/MeshRenderer.h"
#include "platform/rope/Attachment.h"
#include "platform/rope/Rope.h"
#include "platform/rope/Solver.h"
#include "platform/scene/Registry.h"
#include "player/BallMover.h"

using platform::Color;
using platform::Vector3;

namespace DraggableObjects {

namespace {
Color Lerp(const Color& a, const Color& b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}
// A zero vector stays zero instead of becoming NaN, which matters when the base and the hand are
// at the same point.
Vector3 SafeNormalize(const Vector3& v) {
    const float len = glm::length(v);
    return len > 0 ? v / len : Vector3(0);
}
}  // namespace

void ManipulatorHand::Start() {
    _activateParamID = platform::Animator::StringToHash("activate");
    if (platform::Renderer* r = _renderer.get()) {
        // The renderer's current block is read first, so properties other than the colour survive
        // the write back.
        r->GetPropertyBlock(_propertyBlock);
        _propertyBlock.SetColor(COLOR_PARAM_NAME, _deactivatedColor);
        r->SetPropertyBlock(_propertyBlock);
    } else {
        // The colour is stored even without a renderer, because LerpColor() reads its starting
        // colour from the block.
        _propertyBlock.SetColor(COLOR_PARAM_NAME, _deactivatedColor);
    }
    if (BallMover* ball = _ballMover.get()) ball->SetEnabled(false);
    if (platform::Rigidbody* rb = _rigidBody.get()) rb->SetIsKinematic(true);
}

void ManipulatorHand::Activate() {
    if (platform::Rigidbody* rb = _rigidBody.get()) rb->SetIsKinematic(false);
    if (BallMover* ball = _ballMover.get()) ball->SetEnabled(true);
    // The old fade is stopped first, or two fades would write the same block in turn. A switch in
    // mid-fade goes on from the colour reached so far.
    StopRoutine(_fadeRoutine);
    _fadeRoutine = StartRoutine(LerpColor(_activatedColor));
}

void ManipulatorHand::Deactivate() {
    if (BallMover* ball = _ballMover.get()) ball->SetEnabled(false);
    StopRoutine(_fadeRoutine);
    _fadeRoutine = StartRoutine(LerpColor(_deactivatedColor));
}

void ManipulatorHand::FixedUpdate() {
    DropGoneObjects();
}

void ManipulatorHand::DropGoneObjects() {
    const size_t removed =
        std::erase_if(_triggeredObjects, [](const platform::Ref<DraggableObject>& r) {
            const DraggableObject* d = r.get();
            return !d || !d->gameObject()->activeInHierarchy();
        });
    // The flag is cleared only by the sweep that empties the list, so a list that was already
    // empty causes no animator call.
    if (removed > 0 && _triggeredObjects.empty()) SetActivateParam(false);
}

void ManipulatorHand::SetActivateParam(bool value) {
    if (platform::Animator* a = _animator.get()) a->SetBool(_activateParamID, value);
}

platform::Routine ManipulatorHand::LerpColor(Color targetColor) {
    float t = 0;
    const Color start = _propertyBlock.GetColor(COLOR_PARAM_NAME);
    while (t < 1) {
        // The clamp makes the fade end exactly on the target: at 0.2 s per frame and a fade time
        // of 0.5 s, t goes 0.4, 0.8, 1.2, and the last is used as 1.
        t += platform::Time::deltaTime / _fadeColorTime;
        _propertyBlock.SetColor(COLOR_PARAM_NAME, Lerp(start, targetColor, std::clamp(t, 0.0f, 1.0f)));
        if (platform::Renderer* r = _renderer.get()) r->SetPropertyBlock(_propertyBlock);
        co_await platform::NextFrame{};
    }
}

void ManipulatorHand::OnTriggerEnter(platform::Collider* other) {
    if (!other) return;
    DraggableObject* d = other->gameObject()->GetComponent<DraggableObject>();
    if (!d) return;
    platform::Log::Info("TRIGE");
    // Gone objects leave before the test below; otherwise a leftover entry would make the list
    // look occupied.
    DropGoneObjects();
    if (_triggeredObjects.empty()) SetActivateParam(true);
    // An object that enters twice is listed twice, and each exit removes one entry, so the flag
    // stays on until the last exit.
    _triggeredObjects.emplace_back(d);
}

void ManipulatorHand::OnTriggerExit(platform::Collider* other) {
    if (!other) return;
    DraggableObject* d = other->gameObject()->GetComponent<DraggableObject>();
    if (!d) return;
    auto it = std::find_if(_triggeredObjects.begin(), _triggeredObjects.end(),
                           [d](const platform::Ref<DraggableObject>& r) { return r.get() == d; });
    // The sweep may have dropped the object already, in which case the flag is up to date.
    if (it == _triggeredObjects.end()) return;
    _triggeredObjects.erase(it);
    if (_triggeredObjects.empty()) SetActivateParam(false);
}

void ManipulatorHand::OnDestroy() {
    if (platform::rope::FixedUpdater* u = _fixedUpdater.get()) u->SetEnabled(false);
}

platform::Routine ManipulatorHand::GenerateBlueprint() {
    using namespace platform::rope;
    // These plain pointers are used across the waits below, so the solver and the rope must
    // outlive the whole build.
    Solver* solver = _solver.get();
    Rope* rope = _rope.get();
    if (!solver || !rope || !_base || !_hand) {
        platform::Log::Error("ManipulatorHand on '{}' needs its solver, rope, base and hand to build a rope",
                             gameObject()->name);
        co_return;
    }
    _blueprint = std::make_shared<Blueprint>();
    _blueprint->thickness = 0.05f;
    _blueprint->resolution = 1;
    _blueprint->pooledParticles = 100;
    // Everything in the solver's space, where the control points and the
    // particles live; the solver need not sit at the world origin.
    const Vector3 start = solver->ToSolver(_base->position());
    const Vector3 end = solver->ToSolver(_hand->position());
    const Vector3 direction = SafeNormalize(end - start);
    co_await platform::NextFrame{};

    // Pins refer to particles by index, so the old ones go before the rope gets new particles.
    rope->pinConstraints().Clear();
    _blueprint->path().Clear();
    for (const auto& [name, point] : {std::pair<const char*, Vector3>{"start", start}, {"end", end}}) {
        ControlPoint cp;
        // The same two names are passed to SetParticleGroup() below; change them together.
        cp.name = name;
        cp.position = point;
        // Both tangents lie along the line from base to hand, so the path has no bend at its ends.
        cp.inTangent = -direction;
        cp.outTangent = direction;
        cp.normal = Vector3(0, 1, 0);
        cp.mass = 0.1f;
        cp.rotationalMass = 0.1f;
        cp.thickness = 1;
        cp.filter = -65535;
        cp.color = Color{1, 1, 1, 1};
        _blueprint->path().AddControlPoint(cp);
    }
    _blueprint->path().FlushEvents();
    co_await StartRoutine(_blueprint->Generate());

    rope->SetBlueprint(_blueprint);
    co_await platform::NextFrame{};

    if (platform::MeshRenderer* r = rope->meshRenderer()) r->SetEnabled(true);
    // An inverse mass of 0 makes a particle immovable while it is being placed. The 10 set
    // afterwards is the inverse of the control points' mass of 0.1.
    for (int i : rope->solverIndices()) solver->invMasses[i] = 0;
    float s = 0;
    // s is the rope length laid so far. With rest lengths of 0.1, the first element spans 0 to 0.1
    // from the start and the second 0.1 to 0.2, so the elements must come in order along the rope.
    // Positions follow the rest lengths, not the distance to the hand, so no element starts out
    // stretched.
    for (const StructuralElement& e : rope->elements()) {
        solver->positions[e.particle1] = platform::Vector4(start + direction * s, 0);
        solver->positions[e.particle2] = platform::Vector4(start + direction * (s + e.restLength), 0);
        s += e.restLength;
    }
    for (int i : rope->solverIndices()) solver->invMasses[i] = 10;
    // A rope without elements has no first or last particle to pin.
    if (!rope->elements().empty()) {
        PinBatch batch;
        const float inf = std::numeric_limits<float>::infinity();
        batch.AddConstraint(rope->elements().front().particle1, nullptr, Vector3(0), platform::IdentityRotation(), 0,
                            0, inf);
        batch.AddConstraint(rope->elements().back().particle2, _hand->gameObject()->GetComponent<ColliderLink>(),
                            Vector3(0), platform::IdentityRotation(), 0, 0, inf);
        // The count must match the constraints added above, one for each end of the rope.
        batch.SetActiveConstraintCount(2);
        rope->pinConstraints().AddBatch(std::move(batch));
        rope->pinConstraints().MarkDirty();
    }
    _particleAttachments.clear();
    for (const auto& [target, group] :
         {std::pair<platform::Transform*, const char*>{_base.get(), "start"}, {_hand.get(), "end"}}) {
        auto* a = rope->gameObject()->AddComponent<Attachment>();
        a->attachmentType = Attachment::AttachmentType::Dynamic;
        a->SetTarget(target);
        a->SetParticleGroup(group);
        _particleAttachments.emplace_back(a);
    }
    // A caller that awaits the build goes on only a second after both ends are attached.
    co_await platform::Seconds{1};
}

void ManipulatorHand::Describe(platform::Fields& f) {
    f("_ballMover", _ballMover)("_solver", _solver)("_rope", _rope)("_base", _base)("_hand", _hand)(
        "_startRopeCollider", _startRopeCollider)("_fixedUpdater", _fixedUpdater)("_rigidBody", _rigidBody)(
        "_renderer", _renderer)("_activatedColor", _activatedColor)("_deactivatedColor", _deactivatedColor)(
        "_fadeColorTime", _fadeColorTime)("_animator", _animator);
}

GLOOP_REGISTER(ManipulatorHand, "DraggableObjects.ManipulatorHand");

}  // namespace DraggableObjects
