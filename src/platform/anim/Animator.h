#pragma once
// Animator: bool and trigger parameters addressed by hashed name, a small
// state list (each state plays one clip), transitions on a parameter, and
// animation events. Clips advance in the Update phase with scaled time
// (or real time, when asked).

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/anim/AnimationClip.h"
#include "platform/core/Component.h"

namespace platform {

class Animator : public Behaviour {
public:
    enum class ParameterType { Bool, Trigger };
    struct Parameter {
        std::string name;
        ParameterType type = ParameterType::Bool;
        bool value = false;
        void Describe(Fields& f);
    };
    struct State {
        std::string name;
        // "" plays nothing: the object keeps its pose.
        std::string clip;
        float speed = 1;
        void Describe(Fields& f);
    };
    // Taken when the parameter reads `value` (a bool) or is set (a trigger,
    // which the transition consumes). `from` "*" is any state but `to`.
    struct Transition {
        std::string from;
        std::string to;
        std::string parameter;
        bool value = true;
        void Describe(Fields& f);
    };

    static int StringToHash(std::string_view name);

    // Clips advance with real time: a menu graphic keeps moving while the
    // game's time stands still.
    bool unscaledTime = false;

    void SetBool(int id, bool value);
    void SetBool(std::string_view name, bool value) { SetBool(StringToHash(name), value); }
    bool GetBool(int id) const;
    bool GetBool(std::string_view name) const { return GetBool(StringToHash(name)); }
    void SetTrigger(int id);
    void SetTrigger(std::string_view name) { SetTrigger(StringToHash(name)); }
    void ResetTrigger(int id);
    // Triggers stay set until something consumes them.
    bool ConsumeTrigger(int id);
    bool HasParameter(int id) const { return Find(id) != nullptr; }

    // Enters the state now, from the start of its clip. False (with an error
    // line) when there is no such state.
    bool Play(std::string_view stateName);
    const std::string& currentState() const { return current_; }
    // Seconds into the current state's clip (wrapped for loops, held at the
    // end for clips played once).
    float stateTime() const { return time_; }
    const AnimationClip* FindClip(std::string_view name) const;
    // Every clip the animator holds, in authored order.
    const std::vector<AnimationClip>& animationClips() const { return clips; }
    const AnimationClip* currentClip() const;

    void Awake() override;
    void Update() override;
    void Describe(Fields& f) override;
    void Validate(ValidationReport& report) override;

private:
    Parameter* Find(int id);
    const Parameter* Find(int id) const;
    const State* FindState(std::string_view name) const;
    bool TakeTransition();
    void Enter(const State& state);
    // Raises the clip's events with from < time <= to (or from <= time when
    // `includeFrom`).
    void RaiseEvents(const AnimationClip& clip, float from, float to, bool includeFrom);
    void Advance(float dt);

    std::vector<Parameter> parameters;
    std::vector<AnimationClip> clips;
    std::vector<State> states;
    std::vector<Transition> transitions;
    // "" starts in the first state.
    std::string defaultState;

    std::map<int, size_t> byHash_;
    std::string current_;
    float time_ = 0;
    bool fresh_ = false;  // entered, no time advanced yet: events at 0 are due
};

}  // namespace platform
