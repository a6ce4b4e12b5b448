#pragma once
// The ads part of the services settings: which formats are wanted and how
// often automatic interstitials may come. The services bootstrap reads it.

#include <array>
#include <cstdint>

#include "platform/core/Fields.h"

namespace apps {

enum class BannerPosition : std::int32_t {
    TOP = 1,
    BOTTOM = 2,
};
constexpr std::array<platform::EnumMember, 2> MembersOf(BannerPosition) {
    return {{{"TOP", 1}, {"BOTTOM", 2}}};
}

// Which provider a build is meant to use.
enum class ShowADSType : std::int32_t {
    Simulator = 0,
    Debug = 1,
    Non = 2,
};
constexpr std::array<platform::EnumMember, 3> MembersOf(ShowADSType) {
    return {{{"Simulator", 0}, {"Debug", 1}, {"Non", 2}}};
}

struct ADSInfo {
    bool useBanner = true;
    BannerPosition bannerPosition = BannerPosition::BOTTOM;
    bool useInterstitial = true;
    // Seconds of game time between automatic interstitials; 0 or less turns them off.
    float showInterstitialEvery = 45;
    bool useRewardedVideo = true;

    void Describe(platform::Fields& f);
};

}  // namespace apps
