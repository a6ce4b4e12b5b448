/*
 * Collects reset functions and runs them on request.
 */
#include "platform/core/StaticState.h"

#include <vector>

namespace platform {

namespace {
// Built on first use, so registrations from static initialisers work in whatever order source
// files are initialised.
std::vector<StaticState::ResetFn>& Resets() {
    static std::vector<StaticState::ResetFn> resets;
    return resets;
}
}  // namespace

void StaticState::Register(ResetFn fn) { Resets().push_back(fn); }

void StaticState::ResetAll() {
    for (ResetFn fn : Resets()) fn();
}

}  // namespace platform
