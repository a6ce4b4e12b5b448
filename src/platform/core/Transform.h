#pragma once
// Local and world pose, and the ordered hierarchy of scene objects.

#include <algorithm>
#include <cstdint>
#include <vector>

#include "platform/core/Math.h"
#include "platform/core/Object.h"

namespace platform {

class SceneObject;

class Transform : public Object {
public:
    SceneObject* gameObject() const { return gameObject_; }

    const Vector3& localPosition() const { return localPosition_; }
    const Quaternion& localRotation() const { return localRotation_; }
    const Vector3& localScale() const { return localScale_; }
    void SetLocalPosition(const Vector3& p) {
        localPosition_ = p;
        Moved();
    }
    void SetLocalRotation(const Quaternion& q) {
        localRotation_ = q;
        Moved();
    }
    void SetLocalScale(const Vector3& s) {
        localScale_ = s;
        Moved();
    }
    Vector3 localEulerAngles() const { return ToEulerDegrees(localRotation_); }
    void SetLocalEulerAngles(const Vector3& d) { SetLocalRotation(EulerDegrees(d)); }

    Vector3 position() const;
    Quaternion rotation() const;
    Vector3 lossyScale() const;
    void SetPosition(const Vector3& p);
    void SetRotation(const Quaternion& q);
    Vector3 eulerAngles() const { return ToEulerDegrees(rotation()); }
    void SetEulerAngles(const Vector3& d) { SetRotation(EulerDegrees(d)); }
    void SetPositionAndRotation(const Vector3& p, const Quaternion& q) {
        SetPosition(p);
        SetRotation(q);
    }

    Vector3 right() const { return rotation() * Vector3(1, 0, 0); }
    Vector3 up() const { return rotation() * Vector3(0, 1, 0); }
    Vector3 forward() const { return rotation() * Vector3(0, 0, 1); }

    // Kept from one call to the next while neither this transform nor one
    // above it has moved.
    Matrix4 localToWorldMatrix() const;
    // Moves on whenever the world pose may have changed: a change of this
    // local pose, of one above it, or of a parent. Equal stamps, same pose.
    uint64_t poseStamp() const {
        return parent_ ? std::max(changed_, parent_->poseStamp()) : changed_;
    }
    Matrix4 worldToLocalMatrix() const { return glm::inverse(localToWorldMatrix()); }
    Vector3 TransformPoint(const Vector3& p) const;
    Vector3 InverseTransformPoint(const Vector3& p) const;
    Vector3 TransformDirection(const Vector3& d) const { return rotation() * d; }
    Vector3 InverseTransformDirection(const Vector3& d) const {
        return glm::inverse(rotation()) * d;
    }
    Vector3 TransformVector(const Vector3& v) const;

    Transform* parent() const { return parent_; }
    // worldPositionStays keeps the world pose (and as much of the scale as the
    // new parent allows); otherwise the local pose is kept.
    void SetParent(Transform* parent, bool worldPositionStays = true);
    Transform* root();
    bool IsChildOf(const Transform* other) const;

    int childCount() const { return static_cast<int>(children_.size()); }
    Transform* GetChild(int index) const { return children_.at(index); }
    const std::vector<Transform*>& children() const { return children_; }
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsLastSibling();
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    Transform* Find(std::string_view childName) const;

private:
    friend class SceneObject;
    friend class World;
    std::vector<Transform*>& Siblings();
    // Every change of a local pose or a parent takes the next tick of one
    // clock, so a transform's pose stamp (the latest tick on its way to the
    // root) tells whether its world pose may have changed.
    static inline uint64_t clock_ = 0;
    void Moved() { changed_ = ++clock_; }

    SceneObject* gameObject_ = nullptr;
    Vector3 localPosition_{0, 0, 0};
    Quaternion localRotation_{1, 0, 0, 0};
    Vector3 localScale_{1, 1, 1};
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
    uint64_t changed_ = ++clock_;
    mutable Matrix4 world_{1};
    mutable uint64_t worldVersion_ = 0;  // the pose stamp world_ was made at
};

}  // namespace platform
