#pragma once
// Raised by the ads layer for a text argument that is empty (or null).

#include <stdexcept>
#include <string>

namespace apps::exception {

class ArgumentEmptryOrNullException : public std::invalid_argument {
  public:
    explicit ArgumentEmptryOrNullException(const std::string& message);
};

}  // namespace apps::exception
