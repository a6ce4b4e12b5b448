#pragma once
// Pins: rope particles held to a point of a collider (or in place).

#include <limits>
#include <vector>

#include "platform/core/Math.h"

namespace platform::rope {

class ColliderLink;

struct PinConstraint {
    int solverIndex = 0;
    ColliderLink* collider = nullptr;  // null: the particle stays where it is
    Vector3 offset{0};                 // in the collider's space
    Quaternion restRotation{1, 0, 0, 0};
    float linearCompliance = 0;
    float rotationalCompliance = 0;
    float breakThreshold = std::numeric_limits<float>::infinity();
    Vector3 anchor{0};                 // where a collider-less pin holds, set when it first applies
    bool anchored = false;
    bool broken = false;
};

class PinBatch {
public:
    void AddConstraint(int solverIndex, ColliderLink* collider, const Vector3& offset, const Quaternion& restRotation,
                       float linearCompliance, float rotationalCompliance, float breakThreshold) {
        constraints_.push_back({solverIndex, collider, offset, restRotation, linearCompliance, rotationalCompliance,
                                breakThreshold});
    }
    void SetActiveConstraintCount(int n) { activeCount_ = n; }
    int activeConstraintCount() const { return std::min<int>(activeCount_, static_cast<int>(constraints_.size())); }
    std::vector<PinConstraint>& constraints() { return constraints_; }

private:
    std::vector<PinConstraint> constraints_;
    int activeCount_ = 0;
};

// A rope's pin constraints: batches, and a dirty mark for the solver.
class PinConstraints {
public:
    void Clear() {
        batches_.clear();
        dirty_ = true;
    }
    void AddBatch(PinBatch batch) { batches_.push_back(std::move(batch)); }
    void MarkDirty() { dirty_ = true; }
    bool dirty() const { return dirty_; }
    void ClearDirty() { dirty_ = false; }
    std::vector<PinBatch>& batches() { return batches_; }

private:
    std::vector<PinBatch> batches_;
    bool dirty_ = false;
};

}  // namespace platform::rope
