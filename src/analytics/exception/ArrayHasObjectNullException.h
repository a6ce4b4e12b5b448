#pragma once
// Raised when a list of objects handed to the events or ads layer holds a null.

#include <string>

#include "analytics/exception/ArgumentNullException.h"

namespace apps::exception {

class ArrayHasObjectNullException : public ArgumentNullException {
  public:
    explicit ArrayHasObjectNullException(const std::string& message);
};

}  // namespace apps::exception
