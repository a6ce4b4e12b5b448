/*
 * Measures how far a rope is stretched and acts on the ball at its end. Start has to run first: it
 * looks up the ball, takes the rope's rest length as _minRopeLength and decides whether stretch
 * can be measured at all. SolveLenght then runs each physics step, turns the current length into
 * ropeStretch, which tension() scales, and from that raises the creak or asks the ball to leave
 * the hold. Validate reports settings under which this could not work.
 */
#include "player/RopeSolver.h"

#include "game/GameFeedback.h"
#include "platform/core/Fields.h"
#include "platform/core/Log.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/MeshRenderer.h"
#include "platform/rope/Rope.h"
#include "platform/rope/Solver.h"
#include "platform/scene/Registry.h"
#include "platform/scene/Validation.h"
#include "player/BallMover.h"

int RopeSolver::FindClosestRopeParticle(const platform::Vector3& position) const {
    const platform::rope::Rope* rope = _trackedRope.get();
    // Without a rope or solver the answer is 0, which a caller cannot tell from a real particle 0.
    if (!rope || !rope->solver()) return 0;
    const auto& positions = rope->solver()->positions;
    // Squared distances are compared, so 10000 means 100 units: particles that far away or farther
    // are not chosen, and the result stays 0.
    float best = 10000;
    int result = 0;
    for (int i : rope->solverIndices()) {
        const platform::Vector3 d = position - platform::Vector3(positions[i]);
        const float d2 = glm::dot(d, d);
        if (d2 < best) {
            result = i;
            best = d2;
        }
    }
    return result;
}

void RopeSolver::Start() {
    if (platform::MeshRenderer* r = _ropeRenderer.get()) _ropeMaterial = r->material();
    if (_startTarget) firstParticle = FindClosestRopeParticle(_startTarget->position());
    if (_endTarget) lastParticle = FindClosestRopeParticle(_endTarget->position());
    // Overwrites the value read through Describe; that value survives only when there is no rope.
    // It must come before the _measurable test, which compares against it.
    if (const platform::rope::Rope* rope = _trackedRope.get()) _minRopeLength = rope->restLength();
    if (_startTarget) _startRB = _startTarget->gameObject()->GetComponent<platform::Rigidbody>();
    if (_endTarget) {
        _endRB = _endTarget->gameObject()->GetComponent<platform::Rigidbody>();
        _endBall = _endTarget->gameObject()->GetComponent<BallMover>();
    }
    _measurable = _maxRopeLength > _minRopeLength;
    if (!_measurable)
        platform::Log::Error("RopeSolver on '{}': _maxRopeLength {} is not above the rope's rest length {}; the "
                             "rope's stretch is not watched",
                             gameObject()->name, _maxRopeLength, _minRopeLength);
}

void RopeSolver::SolveLenght() {
    const platform::rope::Rope* rope = _trackedRope.get();
    if (!rope || !_measurable) {
        ropeStretch = 0;
        return;
    }
    const float length = rope->CalculateLength();
    if (length < _minRopeLength) {
        ropeStretch = 0;
        return;
    }
    // _measurable keeps the divisor above zero. With a rest length of 1 and a maximum of 6, a
    // length of 5.75 gives 4.75 / 5 = 0.95, enough to creak, and the creak re-arms once the length
    // drops below 5.
    ropeStretch = (length - _minRopeLength) / (_maxRopeLength - _minRopeLength);
    BallMover* ball = _endBall.get();
    // One creak each time a dragged ball's rope comes to its full length;
    // it may creak again once it has eased off a little.
    const bool dragged = ball && (ball->currentState() == BallState::Picked ||
                                  ball->currentState() == BallState::Grab);
    if (dragged && !atFullStretch_ && ropeStretch >= kCreakStretch) {
        atFullStretch_ = true;
        GameFeedback::Raise(FeedbackKind::RopeStretched, ball->transform().position(),
                            ball->PlayerBall());
    } else if (ropeStretch < kCreakRearm) {
        atFullStretch_ = false;
    }
    // The release is requested through needState; currentState is not written here. Exactly 1
    // still holds, since the rope is then just at its maximum.
    if (ropeStretch > 1 && ball && ball->currentState() == BallState::Picked) {
        ball->needState = BallState::MidAir;
        ball->nearWall = false;
    }
}

void RopeSolver::Validate(platform::ValidationReport& report) {
    const platform::rope::Rope* rope = _trackedRope.get();
    if (!rope) {
        report.Problem("_trackedRope", "the monitor needs the rope it watches");
        return;
    }
    const float rest = rope->ExpectedRestLength();
    // A rest length that is not positive cannot be compared, so the maximum goes unchecked then.
    if (rest > 0 && _maxRopeLength <= rest)
        report.Problem("_maxRopeLength", "must be greater than the rope's rest length (" + std::to_string(rest) + ")");
    if (!_endTarget) report.Problem("_endTarget", "the monitor needs the rope's end object");
    else if (!_endTarget->gameObject()->GetComponent<BallMover>())
        report.Problem("_endTarget", "the rope's end object carries no BallMover");
}

void RopeSolver::Describe(platform::Fields& f) {
    f("_trackedRope", _trackedRope)("_maxRopeLength", _maxRopeLength)("_minRopeLength", _minRopeLength)(
        "_rigid", _rigid)("_ropeRenderer", _ropeRenderer)("_startTarget", _startTarget)("_endTarget", _endTarget)(
        "_breakPeriod", _breakPeriod);
}

GLOOP_REGISTER(RopeSolver, "RopeSolver");
