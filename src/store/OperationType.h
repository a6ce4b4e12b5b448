#pragma once
// Which way a change of the coin total went.

namespace engine::coin {

enum class OperationType { Add = 0, Minus = 1 };

}  // namespace engine::coin
