#pragma once
// What the wallet announces after each change of the total.

#include "store/OperationType.h"

namespace engine::coin {

struct ParametersUpdate {
    int total = 0;      // the total after the change
    int amount = 0;     // how much was added or removed, never negative
    int collected = 0;  // coins collected in this level after the change
    OperationType operation = OperationType::Add;

    bool operator==(const ParametersUpdate&) const = default;
};

}  // namespace engine::coin
