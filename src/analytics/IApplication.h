#pragma once
// Marker carried by every outside-service object the services bootstrap keeps
// (event sinks, ads providers, app-events), so they can share one list.

namespace apps {

class IApplication {
  public:
    virtual ~IApplication() = default;
};

}  // namespace apps
