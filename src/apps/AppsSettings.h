#pragma once
// The outside services' settings, one asset found by name in the resources
// folder: which services the bootstrap starts, the ads provider and its keys.
// The keys are configuration, never logged in full.

#include <string>

#include "apps/ads/ADSInfo.h"
#include "persistence/ScriptableAsset.h"

namespace apps {

class AppsSettings : public engine::ScriptableAsset {
public:
    // The editor folder the resource lookup reads; kept for the asset's authors.
    static inline const std::string globalDirectoryPath = "Assets/_SDK/Resources/";

    bool autoInitialize = true;
    bool integrateFacebook = true;
    std::string appLabels;
    std::string appFacebookID = "Entry Facebook ID...";
    std::string clientTokens;
    bool integrateADS = false;
    ShowADSType showADSType = ShowADSType::Simulator;
    ADSInfo adsInfo;
    std::string androidKey = "Entry Android Key";
    std::string iosKey = "Entry IOS Key";
    bool integrateGameAnalytics = true;
    bool integrateAppMetrica = true;
    bool debugMode = true;

    // The ads provider's key for the platform this build runs on: the iOS key
    // on Apple systems, the Android key everywhere else (desktop included).
    const std::string& adsKey() const;

    void Describe(platform::Fields& f) override;
};

}  // namespace apps
