#pragma once
// A perspective camera. Screen points are in pixels with the origin at the
// bottom left and y up; z of a screen point is the distance in front of the
// camera.

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace platform {

struct Ray {
    Vector3 origin{0};
    Vector3 direction{0, 0, 1};  // unit length
    Vector3 GetPoint(float distance) const { return origin + direction * distance; }
};

class Camera : public Behaviour {
public:
    // Vertical field of view, degrees.
    float fieldOfView = 60;
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000;
    Color backgroundColor{0.55f, 0.75f, 0.95f, 1};
    // The camera tagged "MainCamera" gets this role on enable.
    bool isMain = true;

    // The first enabled main camera, or null.
    static Camera* main();

    // The screen it draws to: the window's size, or Screen's when headless.
    int pixelWidth() const;
    int pixelHeight() const;
    float aspect() const;

    Matrix4 worldToCameraMatrix() const;
    Matrix4 projectionMatrix() const;

    Ray ScreenPointToRay(const Vector3& screen) const;
    // z: the distance in front of the camera.
    Vector3 ScreenToWorldPoint(const Vector3& screen) const;
    Vector3 WorldToScreenPoint(const Vector3& world) const;

    void OnEnable() override;
    void OnDisable() override;
    void Describe(Fields& f) override;
};

}  // namespace platform
