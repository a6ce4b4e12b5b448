/*
 * Brings an ad network up and keeps one scene object alive to serve the ad formats afterwards.
 * Start makes sure a network is current and subscribes to its readiness event before initializing
 * it; that event then sets up the banner, the interstitial and the rewarded video. From then on
 * the object in s_host checks the ad pause every frame and lends its routines to delayed reloads.
 * The statics are shared by all instances, and Reset puts them back.
 */
#include "ads/ADSInitializer.h"

#include <memory>

#include "ads/AdPause.h"
#include "ads/AdsSettings.h"
#include "ads/Banner.h"
#include "ads/Interstitial.h"
#include "ads/Rewarded.h"
#include "platform/core/Fields.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/StaticState.h"
#include "platform/core/World.h"
#include "platform/scene/Content.h"
#include "platform/scene/Registry.h"
#include "platform/scene/Validation.h"
#include "platform/services/HouseAdNetwork.h"

namespace ADSIntegration {

using platform::services::HouseAdNetwork;
using platform::services::HouseAdSettings;
using platform::services::IAdNetwork;

namespace {

// Owns the network that IAdNetwork::current() points at after an install, so the current pointer
// has to be cleared before this one is replaced or reset.
std::unique_ptr<HouseAdNetwork> s_houseNetwork;
platform::Ref<ADSInitializer> s_host;
bool s_subscribed = false;
platform::StaticReset s_reset{&ADSInitializer::Reset};

}  // namespace

bool ADSInitializer::InstallHouseNetwork(const std::string& settingsFile, uint64_t seed) {
    if (!platform::Content::Exists()) {
        platform::Log::Error("Ads: no content to read {} from", settingsFile);
        return false;
    }
    std::string error;
    const platform::Json* doc = platform::Content::Get().Document(settingsFile, error);
    AdsSettings adapter;
    HouseAdSettings network;
    if (!doc) {
        platform::Log::Error("Ads: {}: {}", settingsFile, error);
        return false;
    }
    // Both blocks are parsed into locals first, so a bad file leaves the settings in use and the
    // installed network as they were. A missing block is read as an empty object.
    if (!AdsSettings::FromJson(doc->value("adapter", platform::Json::object()), adapter, error) ||
        !HouseAdSettings::FromJson(doc->value("network", platform::Json::object()), network,
                                   error)) {
        platform::Log::Error("Ads: {}: {}", settingsFile, error);
        return false;
    }
    AdsSettings::current() = adapter;
    // The assignment below destroys the previous house network, so nothing may still point at it.
    // The new one becomes current only once it is built.
    IAdNetwork::SetCurrent(nullptr);
    s_houseNetwork = std::make_unique<HouseAdNetwork>(std::move(network), seed);
    IAdNetwork::SetCurrent(s_houseNetwork.get());
    return true;
}

void ADSInitializer::Start() {
    if (!IAdNetwork::current() && !InstallHouseNetwork(_settingsFile, platform::Random::seed()))
        return;
    IAdNetwork* network = IAdNetwork::current();
    if (network->IsInitialized()) return;
    if (!s_host) {
        s_host = this;
        platform::World::Get().KeepAcrossLoads(gameObject());
    }
    if (s_subscribed) return;  // started already, waiting for the network
    s_subscribed = true;
    // The handler, the key and the user id all go in before Initialize, so a network that reports
    // ready from within that call finds everything in place.
    network->onInitialized.Add(&ADSInitializer::OnSdkInitializedEvent);
    const AdsSettings& settings = AdsSettings::current();
    network->SetSdkKey(settings.sdkKey);
    network->SetUserId(settings.userID);
    network->Initialize();
}

void ADSInitializer::OnSdkInitializedEvent() {
    Banner::InitializeBannerAds();
    Interstitial::InitializeInterstitialAds();
    Rewarded::InitializeRewardedAds();
}

void ADSInitializer::Update() {
    // Other instances stop here; otherwise the pause would be checked more than once per frame.
    if (s_host.get() != this) return;
    if (AdPause::Hold()) {
        // The ad that outstayed its time is given up; both formats load again
        // (a loaded one is kept by the network).
        Interstitial::LoadInterstitial();
        Rewarded::LoadRewardedAd();
    }
}

void ADSInitializer::OnDestroy() {
    // Without the host no Update calls Hold any more, so a pause still running would lose its
    // timeout.
    if (s_host.get() == this) AdPause::End();
}

void ADSInitializer::AfterRealSeconds(float seconds, void (*fn)()) {
    ADSInitializer* host = s_host.get();
    if (!host) {
        platform::Log::Error("Ads: no kept initializer to run a reload in {} s", seconds);
        return;
    }
    host->StartRoutine(host->WaitThen(seconds, fn));
}

platform::Routine ADSInitializer::WaitThen(float seconds, void (*fn)()) {
    // `fn` is a plain function pointer, so it holds no object that could be gone when the wait is
    // over.
    co_await platform::RealSeconds{seconds};
    fn();
}

void ADSInitializer::Describe(platform::Fields& f) {
    f("_settingsFile", _settingsFile);
}

void ADSInitializer::Validate(platform::ValidationReport& report) {
    if (!platform::Content::Exists()) return;
    std::string error;
    const platform::Json* doc = platform::Content::Get().Document(_settingsFile, error);
    if (!doc) {
        report.Problem("_settingsFile", error);
        return;
    }
    AdsSettings adapter;
    HouseAdSettings network;
    // The same two parsers as in InstallHouseNetwork, run on throwaway objects: validating changes
    // neither the settings nor the network.
    if (!AdsSettings::FromJson(doc->value("adapter", platform::Json::object()), adapter, error) ||
        !HouseAdSettings::FromJson(doc->value("network", platform::Json::object()), network, error))
        report.Problem("_settingsFile", error);
}

void ADSInitializer::Reset() {
    IAdNetwork::SetCurrent(nullptr);
    s_houseNetwork.reset();
    s_host = nullptr;
    s_subscribed = false;
}

GLOOP_REGISTER(ADSInitializer, "ADSIntegration.ADSInitializer");

}  // namespace ADSIntegration
