#pragma once
// The ad network's identifiers and the adapter's timings, read from the ad
// settings file (content/ads/HouseAds.json, block "adapter"). The
// SDK key is a secret: never log it whole (platform::services::MaskKey).

#include <string>

#include <nlohmann/json.hpp>

namespace ADSIntegration {

struct AdsSettings {
    std::string sdkKey;
    std::string bannerAdUnitId;
    std::string interstitialAdUnitId;
    std::string rewardedAdUnitId;
    std::string userID = "user_id";
    // Real seconds an ad may keep the game paused without closing; then the
    // game is given back and the format loads again.
    float cardTimeout = 120.0f;
    // The wait before a reload after a failed load: the first wait, doubled
    // for each further failure in a row, never longer than the last.
    float retryFirstSeconds = 2.0f;
    float retryMaxSeconds = 64.0f;

    // Fields left out keep their defaults; false with `error` for a field of
    // the wrong type, an identifier in the wrong form or a timing below 0.
    static bool FromJson(const nlohmann::json& json, AdsSettings& out, std::string& error);

    // The settings in use (the initializer fills them from the file).
    static AdsSettings& current();
    static void Reset();
};

// Seconds to wait before the reload that follows `retryAttempt` failures in
// a row (1 for the first failure).
float RetryDelay(const AdsSettings& settings, int retryAttempt);

}  // namespace ADSIntegration
