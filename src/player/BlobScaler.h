#pragma once
// Squashes and stretches a ball's visual with a damped spring: a pulse while
// free, a shape set by the wall while stuck.

#include <array>

#include "platform/core/Component.h"
#include "platform/core/Fields.h"

enum class BlobState { MidAir = 0, Sticked = 1 };
constexpr std::array<platform::EnumMember, 2> MembersOf(BlobState) {
    return {{{"MidAir", 0}, {"Sticked", 1}}};
}

class BlobScaler : public platform::Behaviour {
public:
    float scaleMult = 1;
    float padScaleX = 1;
    float normalScale = 1;
    float padScaleSpeed = 0;
    float rig = 10;
    float damp = 0.2f;
    float pulseAmp = 1;
    float pulseSpeed = 1;
    float startSpeed = 10;
    float startScale = 1;
    BlobState state = BlobState::MidAir;

    void Awake() override;
    void OnEnable() override { padScaleX = startScale; }
    void OnDisable() override { padScaleX = startScale; }
    void Update() override;

    // Taller on a side wall, flatter on a floor or ceiling.
    void ContactWall(const platform::Vector3& normal);
    void ContactFinish();
    void FreeToAir();
    // A kick to the spring, as when the ball slaps onto a wall: positive
    // widens and flattens it for a moment, then it springs back.
    void Squash(float speed) { padScaleSpeed += speed; }

    void Describe(platform::Fields& f) override;

private:
    platform::Ref<platform::Transform> _transform;
};
