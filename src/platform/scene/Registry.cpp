/*
 * Holds the process-wide tables that lead from a content type name to its factory and from an
 * object's dynamic type back to that name. Add fills both together, so a type made through Find
 * can be named again by NameOf.
 */
#include "platform/scene/Registry.h"

#include <algorithm>
#include <cassert>
#include <map>
#include <unordered_map>

#include "platform/core/Component.h"

namespace platform {

namespace {
struct Tables {
    std::map<std::string, Registry::Entry, std::less<>> byName;
    std::unordered_map<std::type_index, std::string> byType;
};
Tables& T() {
    // Built on first use, because registrations run during static initialisation, when a plain
    // global in this source file might not be constructed yet.
    static Tables t;
    return t;
}
}  // namespace

bool Registry::Add(Entry entry) {
    auto& t = T();
    assert(!t.byName.contains(entry.name) && "type registered twice");
    t.byType.emplace(entry.type, entry.name);
    std::string key = entry.name;
    t.byName.emplace(std::move(key), std::move(entry));
    return true;
}

const Registry::Entry* Registry::Find(std::string_view name) {
    auto& t = T();
    auto it = t.byName.find(name);
    return it == t.byName.end() ? nullptr : &it->second;
}

std::string_view Registry::NameOf(const Object& object) {
    auto& t = T();
    auto it = t.byType.find(typeid(object));
    return it == t.byType.end() ? std::string_view() : std::string_view(it->second);
}

std::vector<std::string> Registry::Names() {
    std::vector<std::string> out;
    for (const auto& [name, e] : T().byName) out.push_back(name);
    return out;
}

}  // namespace platform
