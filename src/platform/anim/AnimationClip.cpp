/*
 * Samples keyframed clips onto a scene object. A clip applies its tracks in order; each track
 * finds its target by path, blends the two keys around the given time and writes the result to the
 * transform or the renderer's property block. Values travel as a Vector4 whatever the property.
 * The key search depends on time order, which Describe checks when a track is read.
 */
#include "platform/anim/AnimationClip.h"

#include <algorithm>

#include "platform/core/Fields.h"
#include "platform/core/SceneObject.h"
#include "platform/render/Renderer.h"

namespace platform {

namespace {

constexpr const char* kColorProperty = "_BaseColor";

struct PropertyName {
    AnimationTrack::Property property;
    const char* name;
};
constexpr PropertyName kPropertyNames[] = {
    {AnimationTrack::Property::LocalPosition, "localPosition"},
    {AnimationTrack::Property::LocalRotation, "localRotation"},
    {AnimationTrack::Property::LocalScale, "localScale"},
    {AnimationTrack::Property::Color, "color"},
};

// Missing numbers keep the defaults 0, 0, 0, 1, so the colour {1, 0.5, 0} becomes (1, 0.5, 0, 1).
// Other properties get w = 0, and numbers past the fourth are ignored.
Vector4 ToVector(const std::vector<float>& v, AnimationTrack::Property property) {
    Vector4 out(0, 0, 0, 1);
    for (size_t i = 0; i < std::min<size_t>(v.size(), 4); ++i)
        out[static_cast<int>(i)] = v[i];
    if (property != AnimationTrack::Property::Color) out.w = 0;
    return out;
}

}  // namespace

void AnimationKey::Describe(Fields& f) {
    f("time", time)("value", value);
}

Vector4 AnimationTrack::Evaluate(float time) const {
    if (keys.empty()) return Vector4(0);
    // These two returns also guard the search below: strictly between the first and last key,
    // `next` is neither begin nor end, so both it and the key before it exist.
    if (time <= keys.front().time) return ToVector(keys.front().value, property);
    if (time >= keys.back().time) return ToVector(keys.back().value, property);
    // First key after `time`; keys are in order.
    auto next = std::upper_bound(keys.begin(), keys.end(), time,
                                 [](float t, const AnimationKey& k) { return t < k.time; });
    const AnimationKey& b = *next;
    const AnimationKey& a = *(next - 1);
    const float span = b.time - a.time;
    // Keys at 1 and 3 sampled at 1.5 give u = 0.5 / 2 = 0.25.
    const float u = span > 0 ? (time - a.time) / span : 1;
    return glm::mix(ToVector(a.value, property), ToVector(b.value, property), u);
}

// Takes one name off the path per step, so "Arm/Hand" finds Arm under the root and then Hand under
// Arm. A name that is not found ends the walk with null.
SceneObject* AnimationTrack::FindTarget(SceneObject& root, std::string_view path) {
    Transform* t = &root.transform();
    while (!path.empty() && t) {
        const size_t slash = path.find('/');
        t = t->Find(path.substr(0, slash));
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    return t ? t->gameObject() : nullptr;
}

bool AnimationTrack::Apply(SceneObject& root, float time) const {
    SceneObject* target = FindTarget(root, path);
    // A track without keys must write nothing: the zeros Evaluate returns for it would move the
    // target to its parent's origin or scale it to nothing.
    if (!target || keys.empty()) return false;
    const Vector4 v = Evaluate(time);
    Transform& t = target->transform();
    switch (property) {
        case Property::LocalPosition:
            t.SetLocalPosition(Vector3(v));
            break;
        // Euler angles blend per axis, so a key pair can turn past 180 degrees.
        case Property::LocalRotation:
            t.SetLocalEulerAngles(Vector3(v));
            break;
        case Property::LocalScale:
            t.SetLocalScale(Vector3(v));
            break;
        case Property::Color: {
            auto* renderer = target->GetComponent<Renderer>();
            if (!renderer) return false;
            MaterialPropertyBlock block;
            // Starting from the renderer's present block carries its other overrides over; only
            // the base colour is replaced.
            renderer->GetPropertyBlock(block);
            block.SetColor(kColorProperty, Color{v.x, v.y, v.z, v.w});
            renderer->SetPropertyBlock(block);
            break;
        }
    }
    return true;
}

void AnimationTrack::Describe(Fields& f) {
    std::string kind;
    for (const PropertyName& p : kPropertyNames)
        if (p.property == property) kind = p.name;
    f("path", path)("property", kind)("keys", keys);
    // The property travels as its name, so only a read has to turn the name back into the enum and
    // check the keys.
    if (f.mode() != Fields::Mode::Read) return;
    bool known = false;
    for (const PropertyName& p : kPropertyNames)
        if (kind == p.name) property = p.property, known = true;
    // An unknown name leaves `property` as it was, and the key checks below then go by that
    // earlier value.
    if (!known)
        f.ProblemAt("property", "expected localPosition, localRotation, localScale or color");
    for (size_t i = 0; i < keys.size(); ++i) {
        const size_t n = keys[i].value.size();
        const bool fits = property == Property::Color ? (n == 3 || n == 4) : n == 3;
        if (!fits)
            f.ProblemAt("keys[" + std::to_string(i) + "].value", property == Property::Color
                                                                     ? "expected 3 or 4 numbers"
                                                                     : "expected 3 numbers");
        // Equal times pass: two keys at the same time make the value jump there instead of
        // blending.
        if (i > 0 && keys[i].time < keys[i - 1].time)
            f.ProblemAt("keys[" + std::to_string(i) + "].time", "keys must be in time order");
    }
}

void AnimationEvent::Describe(Fields& f) {
    f("time", time)("functionName", functionName);
}

// With the last key at 2 and an event at 2.5 the length is 2.5, and the tracks hold their last
// value in between.
float AnimationClip::length() const {
    float l = 0;
    for (const AnimationTrack& t : tracks)
        l = std::max(l, t.length());
    for (const AnimationEvent& e : events)
        l = std::max(l, e.time);
    return l;
}

// When two tracks write the same property of one target, the later one wins. A track whose target
// is missing is skipped without stopping the rest.
void AnimationClip::Sample(SceneObject& root, float time) const {
    for (const AnimationTrack& t : tracks)
        t.Apply(root, time);
}

void AnimationClip::Describe(Fields& f) {
    f("name", name)("loop", loop)("tracks", tracks)("events", events);
}

}  // namespace platform
