#pragma once
// One authored view: a tag and the virtual camera that shows it. Views are
// plain values kept in lists; two are the same view when tag and camera are.

#include <string>

#include "platform/core/Fields.h"
#include "platform/core/Object.h"

namespace platform {
class Transform;
class VirtualCamera;
}  // namespace platform

namespace engine::camera {

class CameraView {
public:
    CameraView() = default;
    // A missing camera is logged and leaves the view empty; a given one is
    // switched off until the view is chosen.
    CameraView(std::string tag, platform::VirtualCamera* virtualCamera);

    platform::VirtualCamera* virtualCamera() const;
    const std::string& tag() const { return _tag; }
    // The camera is set and still exists.
    bool isEnable() const;

    void Off() const;
    void On() const;
    void SetFollow(platform::Transform* follow) const;
    void SetLookAt(platform::Transform* lookAt) const;

    friend bool operator==(const CameraView& a, const CameraView& b);

    void Describe(platform::Fields& f);

protected:
    std::string _tag;
    platform::Ref<platform::VirtualCamera> _virtualCamera;
};

}  // namespace engine::camera
