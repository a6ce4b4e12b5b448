#pragma once
// The authored lists of things a device switches: each entry must be a
// component implementing the contract the device calls.

#include <string>
#include <typeinfo>
#include <vector>

#include "platform/core/Object.h"
#include "platform/scene/Validation.h"

using ActivationTargets = std::vector<platform::Ref<platform::Object>>;

// Calls `op` on every entry in order, viewed as `Contract`. An entry that
// does not implement it throws std::bad_cast there: the entries before it
// have been called, the ones after it are not.
template <class Contract, class Op>
void ForEachTarget(const ActivationTargets& targets, Op op) {
    for (const auto& entry : targets) {
        platform::Object* o = entry.get();
        if (!o) continue;  // a destroyed target is skipped
        Contract* c = dynamic_cast<Contract*>(o);
        if (!c) throw std::bad_cast();
        op(*c);
    }
}

// The content check for a field whose objects must implement `Contract`.
template <class Contract>
struct RequireInterfaceAttribute {
    static void Check(platform::ValidationReport& report, const std::string& field, const ActivationTargets& targets,
                      const char* contractName) {
        for (size_t i = 0; i < targets.size(); ++i) {
            const std::string at = field + "[" + std::to_string(i) + "]";
            if (!targets[i]) {
                report.Problem(at, "empty entry");
            } else if (!dynamic_cast<Contract*>(targets[i].get())) {
                report.Problem(at, std::string("the entry does not implement ") + contractName +
                                       " (reference the component, not the object)");
            }
        }
    }
};
