/*
 * Hands the message to std::invalid_argument, so handlers for that type catch this too.
 */
#include "analytics/exception/ArgumentEmptryOrNullException.h"

namespace apps::exception {

ArgumentEmptryOrNullException::ArgumentEmptryOrNullException(const std::string& message)
    : std::invalid_argument(message) {}

}  // namespace apps::exception
