/*
 * Evaluates a piecewise-linear curve by binary search over its keys. That search relies on time
 * order, so bulk changes and field reads sort the keys, while single inserts go straight to their
 * sorted place.
 */
#include "platform/render/AnimationCurve.h"

#include <algorithm>

#include "platform/core/Fields.h"

namespace platform {

void Keyframe::Describe(Fields& f) {
    f("time", time)("value", value);
}

AnimationCurve::AnimationCurve(std::vector<Keyframe> keys) : keys_(std::move(keys)) {
    Sort();
}

void AnimationCurve::Sort() {
    // Stable, so keys sharing a time keep their given order.
    std::stable_sort(keys_.begin(), keys_.end(),
                     [](const Keyframe& a, const Keyframe& b) { return a.time < b.time; });
}

float AnimationCurve::Evaluate(float time) const {
    if (keys_.empty()) return 0;
    if (time <= keys_.front().time) return keys_.front().value;
    if (time >= keys_.back().time) return keys_.back().value;
    // Finds the first key strictly later than `time`; the early returns ensure it has a neighbour
    // on both sides. Keys (0, 1) and (2, 5) read at 0.5 give 1 + 4 * 0.5 / 2 = 2.
    const auto next = std::upper_bound(keys_.begin(), keys_.end(), time,
                                       [](float t, const Keyframe& k) { return t < k.time; });
    const Keyframe& b = *next;
    const Keyframe& a = *(next - 1);
    const float span = b.time - a.time;
    return span > 0 ? a.value + (b.value - a.value) * (time - a.time) / span : b.value;
}

void AnimationCurve::SetKeys(std::vector<Keyframe> keys) {
    keys_ = std::move(keys);
    Sort();
}

int AnimationCurve::MoveKey(int index, const Keyframe& key) {
    if (index < 0 || index >= length()) return -1;
    keys_.erase(keys_.begin() + index);
    // The index counts after the removal: with times 0, 1, 2, moving key 0 to 1.5 answers 1.
    return AddKey(key);
}

int AnimationCurve::AddKey(const Keyframe& key) {
    const auto at = std::upper_bound(keys_.begin(), keys_.end(), key.time,
                                     [](float t, const Keyframe& k) { return t < k.time; });
    const auto inserted = keys_.insert(at, key);
    return static_cast<int>(inserted - keys_.begin());
}

void AnimationCurve::Describe(Fields& f) {
    f("keys", keys_);
    if (f.mode() == Fields::Mode::Read) Sort();
}

}  // namespace platform
