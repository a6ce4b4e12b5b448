/*
 * Both constructors fill std::invalid_argument, one with a fixed text, the other with the caller's
 * message.
 */
#include "analytics/exception/ArgumentNullException.h"

namespace apps::exception {

ArgumentNullException::ArgumentNullException() : std::invalid_argument("Value cannot be null.") {}

ArgumentNullException::ArgumentNullException(const std::string& message)
    : std::invalid_argument(message) {}

}  // namespace apps::exception
