/*
 * Imitates an ad network with three windows, each driven by a use flag and a loaded flag. A
 * full-screen show needs both flags, makes missing windows, stores the callbacks, shows the
 * window, switches the canvas' event system off and uses up the loaded flag. A button click or the
 * loss of the window leads to one closing routine per format, which undoes all this, loads the
 * format again and calls back last. The rewarded video also stops game time, and the two
 * full-screen formats share one record of the event system they switched off.
 */
#include "apps/ads/ADSSimulator.h"

#include <cmath>
#include <utility>

#include "analytics/exception/ArgumentEmptryOrNullException.h"
#include "apps/ads/KeyMask.h"
#include "apps/ads/adsview/GUIBox.h"
#include "apps/ads/adsview/GUIButton.h"
#include "platform/core/Log.h"
#include "platform/core/Screen.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"

namespace apps {

using adsview::GUIBox;
using adsview::GUIButton;
using adsview::Window;
using platform::Rect;

// A screen 540 wide gives 0.5, so a 100-unit button is drawn 50 wide. Width and height scale
// apart, so shapes stretch when the aspect ratio differs from the reference.
float ADSSimulator::widthScaling() {
    return static_cast<float>(platform::Screen::width) / 1080.0f;
}

float ADSSimulator::heightScaling() {
    return static_cast<float>(platform::Screen::height) / 1920.0f;
}

ADSSimulator::ADSSimulator(const std::string& key, bool useBanner, bool useInterstitial,
                           bool useRewardsVideo)
    : _useBanner(useBanner), _useInterstitial(useInterstitial), _useRewardsVideo(useRewardsVideo) {
    // Checked before any window is spawned, since the destructor does not run for an object whose
    // constructor throws.
    if (key.empty())
        throw exception::ArgumentEmptryOrNullException("The argument is Emptry Or Null.");
    platform::Log::Info("The ADS is intialized with key: " + MaskKey(key));
    CreateWindows();
    LoadBanner();
    LoadInterstitial();
    LoadRewardedVideo();
}

// Undoes a full-screen ad still on screen. Its callbacks are dropped without being called, and
// both helpers do nothing when no ad is up.
ADSSimulator::~ADSSimulator() {
    RestoreTime();
    UncoverGame(interstitialCovers_);
    UncoverGame(rewardsVideoCovers_);
    // The windows' hooks point here: drop them before the objects go.
    for (auto* w : {&_bannerWindow, &_interstitialWindow, &_rewardsVideoWindow})
        if (*w) (*w)->onLost = nullptr;
}

// Makes only the windows that are missing, so each show can call it again. Without a world it
// leaves the pointers as they are, which is why the full-screen shows test theirs afterwards.
void ADSSimulator::CreateWindows() {
    if (!platform::World::Exists()) return;
    platform::World& world = platform::World::Get();
    const float W = static_cast<float>(platform::Screen::width);
    const float H = static_cast<float>(platform::Screen::height);
    const float ws = widthScaling(), hs = heightScaling();
    const Rect full{0, 0, W, H};
    // At 1080 × 1920 this is x 960 to 1060, y 20 to 120: a margin of 20 from the top and right
    // edges.
    const Rect close{W - 120 * ws, 20 * hs, 100 * ws, 100 * hs};

    // A window destroyed from outside (a torn-down world) is made again. The
    // window wraps its object last, so that the caption draws over the box.
    if (!_bannerWindow || !_bannerWindow->exists()) {
        platform::SceneObject* o = world.Spawn("Banner");
        o->AddComponent<GUIBox>()->Initialize("Banner", {0, H - 80 * hs, W, 80 * hs});
        _bannerWindow = std::make_unique<Window>(o);
    }
    if (!_interstitialWindow || !_interstitialWindow->exists()) {
        platform::SceneObject* o = world.Spawn("Interstitial");
        auto* box = o->AddComponent<GUIBox>();
        box->Initialize("", full);
        box->opaque = true;
        o->AddComponent<GUIButton>()->Initialize("X", close,
                                                 [this] { OnClickInterstitialClose(); });
        _interstitialWindow = std::make_unique<Window>(o);
        // An interstitial whose window vanished counts as closed, so the caller still gets its
        // callback and the canvas its input.
        _interstitialWindow->onLost = [this] { OnClickInterstitialClose(); };
    }
    if (!_rewardsVideoWindow || !_rewardsVideoWindow->exists()) {
        platform::SceneObject* o = world.Spawn("RewardsVideo");
        auto* box = o->AddComponent<GUIBox>();
        box->Initialize("", full);
        box->opaque = true;
        o->AddComponent<GUIButton>()->Initialize("X", close,
                                                 [this] { OnClickClosedRewardsVideo(); });
        // At a width of 1080 it starts at 540 - 75 = 465 and ends at 715, clear of the close
        // button at 960.
        const Rect completed{std::floor(W / 2) - 75 * ws, 20 * hs, 250 * ws, 100 * hs};
        o->AddComponent<GUIButton>()->Initialize("Completed", completed,
                                                 [this] { OnCompletedRewardsVideo(); });
        _rewardsVideoWindow = std::make_unique<Window>(o);
        // A video whose window vanished was not watched: it counts as dismissed.
        _rewardsVideoWindow->onLost = [this] { EndRewardsVideo(false); };
    }
}

platform::SceneObject* ADSSimulator::bannerObject() const {
    return _bannerWindow ? _bannerWindow->sceneObject() : nullptr;
}
platform::SceneObject* ADSSimulator::interstitialObject() const {
    return _interstitialWindow ? _interstitialWindow->sceneObject() : nullptr;
}
platform::SceneObject* ADSSimulator::rewardsVideoObject() const {
    return _rewardsVideoWindow ? _rewardsVideoWindow->sceneObject() : nullptr;
}

// Switching on also marks the format as loaded, without the log line of LoadBanner. Switching off
// keeps the loaded flag; the other two setters work the same way.
void ADSSimulator::SetUseBanner(bool value) {
    _useBanner = value;
    if (value) bannerIsLoaded = true;
}

void ADSSimulator::SetUseInterstitial(bool value) {
    _useInterstitial = value;
    if (value) interstitialIsLoaded = true;
}

void ADSSimulator::SetUseRewardedVideo(bool value) {
    _useRewardsVideo = value;
    if (value) rewardsVideoIsLoaded = true;
}

void ADSSimulator::LoadBanner() {
    if (!_useBanner) return;
    bannerIsLoaded = true;
    platform::Log::Info("The Banner ad is Loaded.");
}

void ADSSimulator::LoadInterstitial() {
    if (!_useInterstitial) return;
    interstitialIsLoaded = true;
    platform::Log::Info("The Interstitial ad is Loaded.");
}

void ADSSimulator::LoadRewardedVideo() {
    if (!_useRewardsVideo) return;
    rewardsVideoIsLoaded = true;
    platform::Log::Info("The RewardsVideo ad is Loaded.");
}

bool ADSSimulator::IsInterstitialAvailable() {
    return _useInterstitial && interstitialIsLoaded;
}

bool ADSSimulator::IsRewardedideoAvailable() {
    return _useRewardsVideo && rewardsVideoIsLoaded;
}

bool ADSSimulator::DisplayBanner() {
    // Only the loaded flag is tested here; ADSManager::DisplayBanner asks for the use flag before
    // it calls. A banner is not used up by being shown.
    if (!bannerIsLoaded) return false;
    CreateWindows();
    if (_bannerWindow) _bannerWindow->ShowWindow("");
    return true;
}

void ADSSimulator::HideBanner() {
    if (_bannerWindow) _bannerWindow->HideWindow();
}

bool ADSSimulator::ShowInterstitial(const std::string& placementName, Callback onClosed) {
    if (!IsInterstitialAvailable()) return false;
    CreateWindows();
    if (!_interstitialWindow) return false;  // nowhere to draw it
    _onClosedInterstitial = std::move(onClosed);
    _interstitialWindow->ShowWindow(placementName);
    CoverGame(interstitialCovers_);
    // Used up by this show: a further request is refused until OnClickInterstitialClose loads the
    // format again.
    interstitialIsLoaded = false;
    return true;
}

void ADSSimulator::OnClickInterstitialClose() {
    if (_interstitialWindow) _interstitialWindow->HideWindow();
    UncoverGame(interstitialCovers_);
    // Moved out and cleared first, so a callback that shows the next interstitial can store its
    // own without it being wiped here.
    Callback closed = std::move(_onClosedInterstitial);
    _onClosedInterstitial = nullptr;
    // Reloaded before the callback, so a callback that throws cannot leave
    // the format unavailable for the rest of the run.
    LoadInterstitial();
    if (closed) closed();
}

bool ADSSimulator::ShowRewardedVideo(const std::string& placementName, Callback onCompleted,
                                     Callback onClosed) {
    if (!IsRewardedideoAvailable()) return false;
    CreateWindows();
    if (!_rewardsVideoWindow) return false;  // nowhere to draw it
    _onCompletedRewardsVideo = std::move(onCompleted);
    _onClosedRewardsVideo = std::move(onClosed);
    _rewardsVideoWindow->ShowWindow(placementName);
    CoverGame(rewardsVideoCovers_);
    // Comes after the last refusal, so a show that returns false never leaves the game's time
    // stopped.
    PauseTime();
    rewardsVideoIsLoaded = false;
    return true;
}

void ADSSimulator::OnCompletedRewardsVideo() {
    EndRewardsVideo(true);
}

void ADSSimulator::OnClickClosedRewardsVideo() {
    EndRewardsVideo(false);
}

// The one end for both buttons and for a lost window. Input and time are back and the format is
// loaded before the callback runs, so the callback may show another video at once.
void ADSSimulator::EndRewardsVideo(bool completed) {
    if (_rewardsVideoWindow) _rewardsVideoWindow->HideWindow();
    UncoverGame(rewardsVideoCovers_);
    RestoreTime();
    // Picks one of the two stored callbacks; clearing both below keeps the other from answering
    // for a later video.
    Callback answer = std::move(completed ? _onCompletedRewardsVideo : _onClosedRewardsVideo);
    _onCompletedRewardsVideo = nullptr;
    _onClosedRewardsVideo = nullptr;
    LoadRewardedVideo();
    if (answer) answer();
}

void ADSSimulator::PauseTime() {
    // Saved on the first pause only. A second call would find 0 and store that, and RestoreTime
    // would then leave the game frozen.
    if (!timePaused_) pausedTimeScale_ = platform::Time::timeScale;
    timePaused_ = true;
    platform::Time::timeScale = 0;
}

void ADSSimulator::RestoreTime() {
    if (!timePaused_) return;
    // With 1 saved, a scale still at 0 goes back to 1, while one set to 0.5 during the video stays
    // 0.5.
    timePaused_ = false;
    // Someone who set a time scale of their own meanwhile keeps it.
    if (platform::Time::timeScale == 0) platform::Time::timeScale = pausedTimeScale_;
}

// Takes a reference to the caller's own flag, interstitialCovers_ or rewardsVideoCovers_, so
// setting it also changes the test of both below. Only the first ad to cover touches the event
// system.
void ADSSimulator::CoverGame(bool& covering) {
    if (covering) return;
    covering = true;
    if (interstitialCovers_ && rewardsVideoCovers_) return;  // the other one covers already
    platform::ui::EventSystem* events = platform::ui::EventSystem::current();
    // Remembered only if it was on: one that somebody else had switched off must not be switched
    // on by UncoverGame.
    if (events && events->enabled()) {
        events->SetEnabled(false);
        coveredEvents_ = events;
    }
}

// Input returns when the last cover goes. With an interstitial and a video both up, closing the
// interstitial clears its flag and returns early; closing the video then switches the event system
// on.
void ADSSimulator::UncoverGame(bool& covering) {
    if (!covering) return;
    covering = false;
    if (interstitialCovers_ || rewardsVideoCovers_) return;  // the other one still covers
    // An event system destroyed meanwhile (a scene load) is simply gone.
    if (platform::ui::EventSystem* events = coveredEvents_.get(); events && !events->enabled())
        events->SetEnabled(true);
    coveredEvents_ = nullptr;
}

}  // namespace apps
