/*
 * Computes world poses from local ones and edits the hierarchy. World values are derived by
 * walking up the parents; only the matrix is cached, and checked against the pose stamp. Changes
 * to the links are made here first and then reported to World, which keeps the list of roots.
 */
#include "platform/core/Transform.h"

#include <algorithm>

#include "platform/core/SceneObject.h"
#include "platform/core/World.h"

namespace platform {

Matrix4 Transform::localToWorldMatrix() const {
    const uint64_t stamp = poseStamp();
    // worldVersion_ starts at 0 and stamps at 1 or more, so the first call always computes.
    if (worldVersion_ == stamp) return world_;
    // Read from right to left: a point is scaled, then rotated, then moved.
    Matrix4 local = glm::translate(Matrix4(1), localPosition_) * glm::mat4_cast(localRotation_) *
                    glm::scale(Matrix4(1), localScale_);
    world_ = parent_ ? parent_->localToWorldMatrix() * local : local;
    worldVersion_ = stamp;
    return world_;
}

Vector3 Transform::position() const {
    return parent_ ? parent_->TransformPoint(localPosition_) : localPosition_;
}

Quaternion Transform::rotation() const {
    return parent_ ? parent_->rotation() * localRotation_ : localRotation_;
}

Vector3 Transform::lossyScale() const {
    // Multiplied axis by axis, so skew from a rotated child under an unevenly scaled parent does
    // not show.
    return parent_ ? parent_->lossyScale() * localScale_ : localScale_;
}

void Transform::SetPosition(const Vector3& p) {
    localPosition_ = parent_ ? parent_->InverseTransformPoint(p) : p;
    Moved();
}

void Transform::SetRotation(const Quaternion& q) {
    // World rotation is parent * local, so the parent's part is taken off from the left.
    localRotation_ = parent_ ? glm::normalize(glm::inverse(parent_->rotation()) * q) : q;
    Moved();
}

Vector3 Transform::TransformPoint(const Vector3& p) const {
    return Vector3(localToWorldMatrix() * Vector4(p, 1));
}

Vector3 Transform::InverseTransformPoint(const Vector3& p) const {
    return Vector3(worldToLocalMatrix() * Vector4(p, 1));
}

Vector3 Transform::TransformVector(const Vector3& v) const {
    return Vector3(localToWorldMatrix() * Vector4(v, 0));
}

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
    if (newParent == parent_) return;
    // IsChildOf counts the transform itself, so making it its own parent is refused too.
    if (newParent && newParent->IsChildOf(this)) return;  // would make a cycle
    // Read while the old parent is still linked, since all three depend on it.
    const Vector3 p = position();
    const Quaternion r = rotation();
    const Vector3 s = lossyScale();
    Transform* old = parent_;
    if (old) std::erase(old->children_, this);
    parent_ = newParent;
    Moved();
    if (newParent) newParent->children_.push_back(this);
    if (worldPositionStays) {
        SetPosition(p);
        SetRotation(r);
        // A world scale of 6 under a parent scale of 2 becomes a local 3. Where the parent's axis
        // is 0, the world value is kept to avoid dividing by zero.
        const Vector3 ps = newParent ? newParent->lossyScale() : Vector3(1);
        localScale_ = Vector3(ps.x != 0 ? s.x / ps.x : s.x, ps.y != 0 ? s.y / ps.y : s.y,
                              ps.z != 0 ? s.z / ps.z : s.z);
        Moved();
    }
    // Comes last, as World may run callbacks that should meet the finished links and pose.
    gameObject_->world_.OnParentChanged(*this, old);
}

Transform* Transform::root() {
    Transform* t = this;
    while (t->parent_)
        t = t->parent_;
    return t;
}

bool Transform::IsChildOf(const Transform* other) const {
    for (const Transform* t = this; t; t = t->parent_)
        if (t == other) return true;
    return false;
}

std::vector<Transform*>& Transform::Siblings() {
    if (parent_) return parent_->children_;
    // Roots have no parent to hold their order; the World's list of roots does.
    return const_cast<std::vector<Transform*>&>(gameObject_->world_.roots());
}

int Transform::GetSiblingIndex() const {
    auto& s = const_cast<Transform*>(this)->Siblings();
    return static_cast<int>(std::find(s.begin(), s.end(), this) - s.begin());
}

void Transform::SetSiblingIndex(int index) {
    auto& s = Siblings();
    std::erase(s, this);
    // The range is that of the list without this transform: in A, B, C, moving A to 2 or to 5
    // gives B, C, A.
    index = std::clamp(index, 0, static_cast<int>(s.size()));
    s.insert(s.begin() + index, this);
    gameObject_->world_.OnSiblingOrderChanged();
}

void Transform::SetAsLastSibling() {
    SetSiblingIndex(static_cast<int>(Siblings().size()));
}

Transform* Transform::Find(std::string_view childName) const {
    // Looks at direct children only, and the first match in sibling order wins.
    for (Transform* c : children_)
        if (c->gameObject_->name == childName) return c;
    return nullptr;
}

}  // namespace platform
