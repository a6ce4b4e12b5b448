#pragma once
// Something the caller needs is not there (the services settings asset).

#include <stdexcept>
#include <string>

namespace apps::exception {

class NullReferenceException : public std::runtime_error {
public:
    explicit NullReferenceException(const std::string& message);
};

}  // namespace apps::exception
