/*
 * Passes the message to std::runtime_error, whose what() returns the caller's text.
 */
#include "analytics/exception/NonInitializedException.h"

namespace apps::exception {

NonInitializedException::NonInitializedException(const std::string& message)
    : std::runtime_error(message) {}

}  // namespace apps::exception
