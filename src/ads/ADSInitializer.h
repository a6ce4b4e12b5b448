#pragma once
// Starts the ad network once per run: on its first start it reads the ad
// settings file, installs the house network (unless a network is installed
// already), hands it the key and the user id, and sets up the banner, the
// interstitial and the rewarded video when the network reports it is ready.
// The initializer that did it is kept across scene loads: it keeps the game
// paused under an ad and runs the delayed reloads. A later one does nothing.

#include <string>

#include "platform/core/Component.h"
#include "platform/core/Routine.h"

namespace ADSIntegration {

class ADSInitializer : public platform::Behaviour {
public:
    void Start() override;
    void Update() override;
    void OnDestroy() override;
    void Describe(platform::Fields& f) override;
    void Validate(platform::ValidationReport& report) override;

    // Runs `fn` after `seconds` of real time (ads reload while the game is
    // paused), on the main thread, from the kept initializer's routines.
    // Without one the reload is logged and dropped.
    static void AfterRealSeconds(float seconds, void (*fn)());

    // Reads the settings file into AdsSettings::current() and installs the
    // house network built from it. False with the problem logged.
    static bool InstallHouseNetwork(const std::string& settingsFile, uint64_t seed);

    static void OnSdkInitializedEvent();

    static void Reset();

private:
    platform::Routine WaitThen(float seconds, void (*fn)());

    std::string _settingsFile = "ads/HouseAds.json";
};

}  // namespace ADSIntegration
