#pragma once
// Raised when a service that may start only once is started again.

#include <stdexcept>
#include <string>

namespace apps::exception {

class ReinitializedException : public std::runtime_error {
  public:
    explicit ReinitializedException(const std::string& message);
};

}  // namespace apps::exception
