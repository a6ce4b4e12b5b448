#pragma once
// The small contracts through which level devices meet: switching on and
// off, gradual progress, destroying and being destroyed.

#include <array>
#include <cstdint>

#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Fields.h"

enum class DestructType : int32_t { Obstacle = 0, Draggable = 1, Anything = 2 };
constexpr std::array<platform::EnumMember, 3> MembersOf(DestructType) {
    return {{{"Obstacle", 0}, {"Draggable", 1}, {"Anything", 2}}};
}

enum class KeyType : int32_t { Gold = 0, Green = 1, Red = 2 };
constexpr std::array<platform::EnumMember, 3> MembersOf(KeyType) {
    return {{{"Gold", 0}, {"Green", 1}, {"Red", 2}}};
}

class IActivatable {
public:
    virtual ~IActivatable() = default;
    virtual void Activate() = 0;
    virtual void Deactivate() = 0;
};

class IGradualActivatable {
public:
    virtual ~IGradualActivatable() = default;
    virtual void SetProgress(float progress) = 0;
};

// A thing that can be destroyed.
class IDestructables {
public:
    virtual ~IDestructables() = default;
    virtual DestructType Type() const = 0;
    virtual bool Destructed() const = 0;
    // Listeners read the list, add themselves and write it back.
    virtual platform::Event<> OnDestructed() const = 0;
    virtual void SetOnDestructed(platform::Event<> listeners) = 0;
    virtual void Destruct() = 0;
};

// A thing that destroys.
class IDestructing {
public:
    virtual ~IDestructing() = default;
    virtual DestructType Type() const = 0;
    virtual void Destruct(IDestructables* target) = 0;
};

namespace Obstacles {

// Base of every obstacle device.
class Obstacle : public platform::Behaviour {};

// Whether `destroyer` may destroy `target`: either is Anything, or both match.
inline bool CanDestroy(DestructType destroyer, DestructType target) {
    return target == DestructType::Anything || destroyer == DestructType::Anything ||
           destroyer == target;
}

}  // namespace Obstacles
