/*
 * Plays clips through a small state machine driven by bool and trigger parameters. Each Update
 * tries one transition, then moves the time on in the current state's clip, raises the events it
 * passed and samples the pose. Entering a state rewinds the time and marks it fresh, so that
 * events at time 0 are raised too. Receivers may switch states from inside an event, so playback
 * checks that its clip is still current before it writes the time or pose.
 */
#include "platform/anim/Animator.h"

#include <cmath>

#include "platform/anim/IAnimationEventReceiver.h"
#include "platform/core/CallGuard.h"
#include "platform/core/Fields.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/scene/Registry.h"
#include "platform/scene/Validation.h"

namespace platform {

int Animator::StringToHash(std::string_view name) {
    // FNV-1a: stable across runs and platforms.
    uint32_t h = 2166136261u;
    for (unsigned char c : name) {
        h ^= c;
        h *= 16777619u;
    }
    // All 32 bits are kept, so an id may be negative.
    return static_cast<int>(h);
}

void Animator::Awake() {
    byHash_.clear();
    for (size_t i = 0; i < parameters.size(); ++i)
        byHash_[StringToHash(parameters[i].name)] = i;
    // A state entered before Awake, for example through Play, is kept.
    if (current_.empty() && !states.empty()) {
        const State* first = defaultState.empty() ? &states.front() : FindState(defaultState);
        if (!first) {
            Log::Error("Animator on '{}': no default state '{}'", gameObject()->name, defaultState);
            first = &states.front();
        }
        Enter(*first);
    }
}

Animator::Parameter* Animator::Find(int id) {
    // A differing count means the index was not built yet or parameters were added or removed. The
    // map holds positions rather than pointers, which stay valid when the vector reallocates.
    if (byHash_.size() != parameters.size()) {
        byHash_.clear();
        for (size_t i = 0; i < parameters.size(); ++i)
            byHash_[StringToHash(parameters[i].name)] = i;
    }
    auto it = byHash_.find(id);
    return it == byHash_.end() ? nullptr : &parameters[it->second];
}

const Animator::Parameter* Animator::Find(int id) const {
    // The shared lookup may refill byHash_, hence the cast.
    return const_cast<Animator*>(this)->Find(id);
}

void Animator::SetBool(int id, bool value) {
    Parameter* p = Find(id);
    if (!p || p->type != ParameterType::Bool) {
        Log::Error("Animator on '{}': no bool parameter with hash {}", gameObject()->name, id);
        return;
    }
    p->value = value;
}

// A missing parameter or a trigger reads as false and, unlike in SetBool, is not logged.
bool Animator::GetBool(int id) const {
    const Parameter* p = Find(id);
    return p && p->type == ParameterType::Bool && p->value;
}

void Animator::SetTrigger(int id) {
    Parameter* p = Find(id);
    if (!p || p->type != ParameterType::Trigger) {
        Log::Error("Animator on '{}': no trigger parameter with hash {}", gameObject()->name, id);
        return;
    }
    // Stays set over any number of frames until a transition takes it, or ConsumeTrigger or
    // ResetTrigger clears it.
    p->value = true;
}

void Animator::ResetTrigger(int id) {
    if (Parameter* p = Find(id); p && p->type == ParameterType::Trigger) p->value = false;
}

bool Animator::ConsumeTrigger(int id) {
    Parameter* p = Find(id);
    if (!p || p->type != ParameterType::Trigger || !p->value) return false;
    p->value = false;
    return true;
}

const Animator::State* Animator::FindState(std::string_view name) const {
    for (const State& s : states)
        if (s.name == name) return &s;
    return nullptr;
}

const AnimationClip* Animator::FindClip(std::string_view name) const {
    if (name.empty()) return nullptr;
    for (const AnimationClip& c : clips)
        if (c.name == name) return &c;
    return nullptr;
}

// Points into `clips`, so callers can compare addresses to tell whether the clip has changed.
const AnimationClip* Animator::currentClip() const {
    const State* s = FindState(current_);
    return s ? FindClip(s->clip) : nullptr;
}

bool Animator::Play(std::string_view stateName) {
    const State* s = FindState(stateName);
    if (!s) {
        Log::Error("Animator on '{}': no state '{}'", gameObject()->name, stateName);
        return false;
    }
    Enter(*s);
    return true;
}

void Animator::Enter(const State& state) {
    current_ = state.name;
    time_ = 0;
    fresh_ = true;
    // Shows the first pose at once instead of at the next Advance. A state without a clip leaves
    // the object as it stands.
    if (const AnimationClip* clip = FindClip(state.clip)) clip->Sample(*gameObject(), 0);
}

// Transitions are tried in their listed order and the first that holds wins, so order sets the
// priority. At most one is taken per call.
bool Animator::TakeTransition() {
    for (const Transition& t : transitions) {
        // "*" matches every current state except the transition's own target; otherwise a bool
        // that stays true would re-enter that state and restart its clip each frame.
        if (t.from != current_ && !(t.from == "*" && t.to != current_)) continue;
        Parameter* p = Find(StringToHash(t.parameter));
        if (!p) continue;
        // `value` counts for bools only: a transition with value false is taken while its bool is
        // false. A trigger just has to be set.
        const bool taken = p->type == ParameterType::Trigger ? p->value : p->value == t.value;
        if (!taken) continue;
        const State* to = FindState(t.to);
        if (!to) continue;
        // Spent only once the target state is known, so a transition that leads nowhere does not
        // use up the trigger.
        if (p->type == ParameterType::Trigger) p->value = false;
        Enter(*to);
        return true;
    }
    return false;
}

// Raises events in (from, to], so one lying exactly on a frame's end is not raised again by the
// next frame: at 0.1 it belongs to 0 to 0.1, not to 0.1 to 0.2. `includeFrom` closes the lower
// end, for a state just entered or a loop that starts over.
void Animator::RaiseEvents(const AnimationClip& clip, float from, float to, bool includeFrom) {
    for (const AnimationEvent& e : clip.events) {
        const bool due = (includeFrom ? e.time >= from : e.time > from) && e.time <= to;
        if (!due) continue;
        for (const auto& c : gameObject()->components()) {
            auto* receiver = dynamic_cast<IAnimationEventReceiver*>(c.get());
            auto* behaviour = dynamic_cast<Behaviour*>(c.get());
            // Checked anew for each event, since an earlier one may have disabled or destroyed a
            // receiver.
            if (!receiver || !behaviour || !behaviour->IsAlive() ||
                !behaviour->isActiveAndEnabled())
                continue;
            CallGuarded(behaviour, "OnAnimationEvent", e.functionName,
                        [&] { receiver->OnAnimationEvent(e.functionName); });
        }
        // A receiver may have moved the animator on (Play from inside an event).
        if (!IsAlive() || currentClip() != &clip) return;
    }
}

void Animator::Advance(float dt) {
    const State* state = FindState(current_);
    const AnimationClip* clip = state ? FindClip(state->clip) : nullptr;
    if (!clip) return;
    const float length = clip->length();
    const float from = time_;
    const bool includeFrom = fresh_;
    // Cleared before any event runs: a receiver that calls Play sets it again, and clearing it
    // later would lose the new state's events at time 0.
    fresh_ = false;
    float to = from + dt * state->speed;
    // A looping clip of zero length is handled here as well, because it has no span to wrap over
    // and fmod by 0 gives NaN.
    if (!clip->loop || length <= 0) {
        // At the end `to` equals `from`, so no more events are raised and the last pose is held.
        to = std::min(to, length);
        if (to > from || includeFrom) RaiseEvents(*clip, from, to, includeFrom);
        // An event changed the clip, and Enter has already set time_ and the pose for the new
        // state.
        if (currentClip() != clip) return;
        time_ = to;
    } else {
        // Every pass over the loop's end raises the events it crossed; a
        // frame spanning many loops raises each event a few times at most.
        float at = from;
        bool first = includeFrom;
        // With length 1, from 0.9 and to 1.2, one pass raises (0.9, 1], then `to` becomes 0.2 and
        // the call after the loop raises [0, 0.2].
        for (int passes = 0; to >= length; ++passes) {
            // After four passes the remaining whole loops are dropped without events: with length
            // 1 and `to` at 10.3, the passes leave 6.3, which becomes 0.3.
            if (passes == 4) {
                to = std::fmod(to, length);
                break;
            }
            RaiseEvents(*clip, at, length, first);
            if (currentClip() != clip) return;
            to -= length;
            at = 0;
            first = true;
        }
        RaiseEvents(*clip, at, to, first);
        if (currentClip() != clip) return;
        time_ = to;
    }
    clip->Sample(*gameObject(), time_);
}

void Animator::Update() {
    // Goes first so that a state entered now already advances in this frame.
    TakeTransition();
    const float dt = unscaledTime ? Time::unscaledDeltaTime : Time::deltaTime;
    // While time stands still, a fresh state is advanced once, which raises its events at time 0.
    if (dt > 0 || fresh_) Advance(dt);
}

void Animator::Parameter::Describe(Fields& f) {
    std::string kind = type == ParameterType::Trigger ? "trigger" : "bool";
    f("name", name)("type", kind)("value", value);
    if (f.mode() == Fields::Mode::Read) {
        if (kind == "trigger") {
            type = ParameterType::Trigger;
        } else if (kind == "bool") {
            type = ParameterType::Bool;
        } else {
            // The type keeps its earlier value after this problem is reported.
            f.ProblemAt("type", "expected \"bool\" or \"trigger\"");
        }
    }
}

void Animator::State::Describe(Fields& f) {
    f("name", name)("clip", clip)("speed", speed);
}

void Animator::Transition::Describe(Fields& f) {
    f("from", from)("to", to)("parameter", parameter)("value", value);
}

void Animator::Describe(Fields& f) {
    f("parameters", parameters)("clips", clips)("states", states)("transitions", transitions)(
        "defaultState", defaultState)("unscaledTime", unscaledTime);
}

void Animator::Validate(ValidationReport& report) {
    for (const State& s : states)
        if (!s.clip.empty() && !FindClip(s.clip))
            report.Problem("states", fmt::format("state '{}': no clip '{}'", s.name, s.clip));
    for (const Transition& t : transitions) {
        // "*" is accepted as a source only; a target must name a real state.
        if (t.from != "*" && !FindState(t.from))
            report.Problem("transitions", fmt::format("no state '{}'", t.from));
        if (!FindState(t.to)) report.Problem("transitions", fmt::format("no state '{}'", t.to));
        if (!Find(StringToHash(t.parameter)))
            report.Problem("transitions", fmt::format("no parameter '{}'", t.parameter));
    }
    // An empty default is valid and means the first state.
    if (!defaultState.empty() && !FindState(defaultState))
        report.Problem("defaultState", fmt::format("no state '{}'", defaultState));
}

GLOOP_REGISTER(Animator, "Animator");

}  // namespace platform
