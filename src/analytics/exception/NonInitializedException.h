#pragma once
// For callers that need to refuse work on a service that has not started yet.

#include <stdexcept>
#include <string>

namespace apps::exception {

class NonInitializedException : public std::runtime_error {
  public:
    explicit NonInitializedException(const std::string& message);
};

}  // namespace apps::exception
