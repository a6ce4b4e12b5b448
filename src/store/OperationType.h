#pragma once
// Which way a change of the coin total went.

#include <array>

#include "platform/core/Fields.h"

namespace engine::coin {

enum class OperationType { Add = 0, Minus = 1 };
constexpr std::array<platform::EnumMember, 2> MembersOf(OperationType) {
    return {{{"Add", 0}, {"Minus", 1}}};
}

}  // namespace engine::coin
