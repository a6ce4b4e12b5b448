/*
 * Forwards its message through ArgumentNullException, so handlers for that type catch it.
 */
#include "analytics/exception/ArrayHasObjectNullException.h"

namespace apps::exception {

ArrayHasObjectNullException::ArrayHasObjectNullException(const std::string& message)
    : ArgumentNullException(message) {}

}  // namespace apps::exception
