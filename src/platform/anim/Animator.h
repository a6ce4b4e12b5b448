#pragma once
// Animator parameters: bools and triggers, addressed by hashed name.

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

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

    static int StringToHash(std::string_view name);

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

    void Awake() override;
    void Describe(Fields& f) override;

private:
    Parameter* Find(int id);
    const Parameter* Find(int id) const;

    std::vector<Parameter> parameters;
    std::map<int, size_t> byHash_;
};

}  // namespace platform
