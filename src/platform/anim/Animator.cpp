#include "platform/anim/Animator.h"

#include "platform/core/Fields.h"
#include "platform/core/Log.h"
#include "platform/scene/Registry.h"

namespace platform {

int Animator::StringToHash(std::string_view name) {
    // FNV-1a: stable across runs and platforms.
    uint32_t h = 2166136261u;
    for (unsigned char c : name) {
        h ^= c;
        h *= 16777619u;
    }
    return static_cast<int>(h);
}

void Animator::Awake() {
    byHash_.clear();
    for (size_t i = 0; i < parameters.size(); ++i) byHash_[StringToHash(parameters[i].name)] = i;
}

Animator::Parameter* Animator::Find(int id) {
    if (byHash_.size() != parameters.size()) Awake();
    auto it = byHash_.find(id);
    return it == byHash_.end() ? nullptr : &parameters[it->second];
}

const Animator::Parameter* Animator::Find(int id) const { return const_cast<Animator*>(this)->Find(id); }

void Animator::SetBool(int id, bool value) {
    Parameter* p = Find(id);
    if (!p || p->type != ParameterType::Bool) {
        Log::Error("Animator on '{}': no bool parameter with hash {}", gameObject()->name, id);
        return;
    }
    p->value = value;
}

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

void Animator::Parameter::Describe(Fields& f) {
    std::string kind = type == ParameterType::Trigger ? "trigger" : "bool";
    f("name", name)("type", kind)("value", value);
    if (f.mode() == Fields::Mode::Read) {
        if (kind == "trigger") {
            type = ParameterType::Trigger;
        } else if (kind == "bool") {
            type = ParameterType::Bool;
        } else {
            f.ProblemAt("type", "expected \"bool\" or \"trigger\"");
        }
    }
}

void Animator::Describe(Fields& f) { f("parameters", parameters); }

GLOOP_REGISTER(Animator, "Animator");

}  // namespace platform
