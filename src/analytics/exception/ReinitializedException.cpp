/*
 * Stores the caller's message in std::runtime_error and adds no state.
 */
#include "analytics/exception/ReinitializedException.h"

namespace apps::exception {

ReinitializedException::ReinitializedException(const std::string& message)
    : std::runtime_error(message) {}

}  // namespace apps::exception
