/*
 * Builds on std::runtime_error, so handlers for ArgumentNullException do not catch it.
 */
#include "analytics/exception/NullReferenceException.h"

namespace apps::exception {

NullReferenceException::NullReferenceException(const std::string& message)
    : std::runtime_error(message) {}

}  // namespace apps::exception
