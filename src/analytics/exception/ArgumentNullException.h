#pragma once
// The plain null-argument error: a required object argument was null. The
// events and ads layer raise it without a message of their own.

#include <stdexcept>
#include <string>

namespace apps::exception {

class ArgumentNullException : public std::invalid_argument {
  public:
    ArgumentNullException();
    explicit ArgumentNullException(const std::string& message);
};

}  // namespace apps::exception
