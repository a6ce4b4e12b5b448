#pragma once
// A curve of keys (time, value), read between keys by straight lines and
// held flat before the first and after the last. Line renderers use one for
// their width along the line.

#include <vector>

namespace platform {

class Fields;

struct Keyframe {
    float time = 0;
    float value = 0;
    void Describe(Fields& f);
};

class AnimationCurve {
public:
    AnimationCurve() = default;
    explicit AnimationCurve(std::vector<Keyframe> keys);
    // A flat curve at `value`.
    static AnimationCurve Constant(float value) { return AnimationCurve({{0, value}, {1, value}}); }

    float Evaluate(float time) const;
    const std::vector<Keyframe>& keys() const { return keys_; }
    int length() const { return static_cast<int>(keys_.size()); }
    // Keys are kept in time order.
    void SetKeys(std::vector<Keyframe> keys);
    // Replaces key `index` (ignored when out of range) and answers its new index.
    int MoveKey(int index, const Keyframe& key);
    int AddKey(const Keyframe& key);

    void Describe(Fields& f);

private:
    void Sort();
    std::vector<Keyframe> keys_;
};

}  // namespace platform
