#pragma once
// Maps the type names used in content ("GameManager", "core.level.GameLevel")
// to factories; the type's own Describe lists its fields.

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "platform/core/Object.h"

namespace platform {

class Component;
class DataAsset;

class Registry {
public:
    enum class Kind { Component, DataAsset };
    struct Entry {
        std::string name;
        std::type_index type;
        Kind kind;
        std::function<std::unique_ptr<Object>()> create;
    };

    template <class T>
    static bool Add(std::string name) {
        constexpr Kind kind = std::is_base_of_v<Component, T> ? Kind::Component : Kind::DataAsset;
        return Add(Entry{std::move(name), typeid(T), kind, [] { return std::make_unique<T>(); }});
    }
    static bool Add(Entry entry);

    static const Entry* Find(std::string_view name);
    // The registered name of an object's dynamic type, or "" when unregistered.
    static std::string_view NameOf(const Object& object);
    static std::vector<std::string> Names();
};

}  // namespace platform

#define GLOOP_CONCAT_INNER(a, b) a##b
#define GLOOP_CONCAT(a, b) GLOOP_CONCAT_INNER(a, b)
// In a source file: GLOOP_REGISTER(core::level::GameLevel, "core.level.GameLevel");
#define GLOOP_REGISTER(Type, Name) \
    static const bool GLOOP_CONCAT(s_registered_, __LINE__) = ::platform::Registry::Add<Type>(Name)
