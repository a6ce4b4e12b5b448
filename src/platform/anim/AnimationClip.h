#pragma once
// Keyframed clips: tracks of one property of an object (its own or a child
// found by a path of names), sampled with linear interpolation, and named
// events at times in the clip.

#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Math.h"

namespace platform {

class Fields;
class SceneObject;

struct AnimationKey {
    float time = 0;
    // Three values (x, y, z; Euler degrees for rotations) or, for colours,
    // three or four (r, g, b[, a]).
    std::vector<float> value;
    void Describe(Fields& f);
};

class AnimationTrack {
public:
    enum class Property { LocalPosition, LocalRotation, LocalScale, Color };

    // "" is the animated object itself; "Arm/Hand" walks children by name.
    std::string path;
    Property property = Property::LocalPosition;
    // In time order.
    std::vector<AnimationKey> keys;

    // Held before the first key and after the last.
    Vector4 Evaluate(float time) const;
    // Writes the value at `time` into the target under `root`; false when
    // the target (or, for colours, its renderer) is missing.
    bool Apply(SceneObject& root, float time) const;
    float length() const { return keys.empty() ? 0 : keys.back().time; }

    static SceneObject* FindTarget(SceneObject& root, std::string_view path);
    void Describe(Fields& f);
};

struct AnimationEvent {
    float time = 0;
    // Handed to every animation event receiver on the animated object.
    std::string functionName;
    void Describe(Fields& f);
};

struct AnimationClip {
    std::string name;
    bool loop = false;
    std::vector<AnimationTrack> tracks;
    std::vector<AnimationEvent> events;

    // The last key or event of any track.
    float length() const;
    void Sample(SceneObject& root, float time) const;
    void Describe(Fields& f);
};

}  // namespace platform
