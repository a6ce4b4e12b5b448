#pragma once
// Objects that bring their authored values into line during the content
// check (and report what they had to change).

#include "platform/scene/Validation.h"

namespace engine {

class IValidate {
  public:
    virtual ~IValidate() = default;
    virtual void Validate(platform::ValidationReport& report) = 0;
};

}  // namespace engine
