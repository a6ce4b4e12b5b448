#pragma once
// The game's own ad network: it serves house ads (a level or a product to
// try) as cards drawn in the GUI pass, and a banner strip. Fill, latency and
// failures come from its settings, so every path of the adapter can be made
// to happen on purpose; its dice are its own generator, seeded from the
// run's seed, so a run replays the same ads without touching the game's
// random sequence.

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/core/Object.h"
#include "platform/services/IAdNetwork.h"
#include "platform/ui/UiTypes.h"

namespace platform::services {

struct HouseAdCreative {
    std::string title;
    std::string text;
};

struct HouseAdSettings {
    float initLatency = 0.5f;            // seconds from Initialize to its report
    float loadLatency = 1.0f;            // seconds from a load to its answer
    float fillRate = 1.0f;               // chance that a load finds an ad
    float loadFailureRate = 0.0f;        // chance that a load fails outright
    float displayFailureRate = 0.0f;     // chance that a show fails
    float lostCloseRate = 0.0f;          // chance that a closed card never reports it
    float rewardedLength = 5.0f;         // seconds a rewarded video plays
    float interstitialCountdown = 3.0f;  // seconds before an interstitial can close
    float bannerRetry = 5.0f;            // seconds before a failed banner loads again
    std::string bannerText = "GLOOP";
    std::vector<HouseAdCreative> creatives;

    // Reads the "network" block of an ad settings file; fields left out keep
    // their defaults. False with `error` set for a wrong type or a value out
    // of range (rates in [0, 1], times >= 0).
    static bool FromJson(const nlohmann::json& json, HouseAdSettings& out, std::string& error);
};

class HouseAdPresenter;

class HouseAdNetwork : public IAdNetwork {
public:
    enum class CardKind { None, Interstitial, Rewarded };

    HouseAdNetwork(HouseAdSettings settings, uint64_t seed);
    ~HouseAdNetwork() override;

    bool IsInitialized() const override { return initialized_; }
    void SetSdkKey(const std::string& key) override;
    void SetUserId(const std::string& userId) override { userId_ = userId; }
    void Initialize() override;

    void CreateBanner(const std::string& adUnitId, BannerPosition position) override;
    void SetBannerBackgroundColor(const std::string& adUnitId, AdColor color) override;
    void ShowBanner(const std::string& adUnitId) override;
    void HideBanner(const std::string& adUnitId) override;

    void LoadInterstitial(const std::string& adUnitId) override;
    bool IsInterstitialReady(const std::string& adUnitId) const override;
    void ShowInterstitial(const std::string& adUnitId, const std::string& placement = {},
                          const std::string& customData = {}) override;

    void LoadRewardedAd(const std::string& adUnitId) override;
    bool IsRewardedAdReady(const std::string& adUnitId) const override;
    void ShowRewardedAd(const std::string& adUnitId, const std::string& placement = {},
                        const std::string& customData = {}) override;

    // Advances the network's clock (real seconds) and delivers the callbacks
    // that are due, in the order they became due. The presenter calls it
    // every frame; tests may call it directly.
    void Tick(float seconds);
    // Draws the banner and the card with the immediate-mode GUI and answers
    // their buttons. Called from the presenter's GUI pass.
    void DrawGui();

    // The card on screen, for the presenter, pictures and tests.
    CardKind cardKind() const { return card_ ? card_->kind : CardKind::None; }
    // Seconds the card has been up; a rewarded video's progress is this
    // over the rewarded length.
    float cardElapsed() const { return card_ ? card_->elapsed : 0.0f; }
    bool cardCanClose() const;
    bool bannerShown() const { return bannerVisible_ && bannerLoaded_; }
    // The close and the call-to-action buttons of the card, in GUI pixels
    // (top left, y down), for the screen size of the last DrawGui.
    Rect CloseButtonRect() const;
    Rect ActionButtonRect() const;
    // What the buttons do, for callers without a pointer. Close is refused
    // (false) before an interstitial's countdown ends.
    bool Close();
    void Click();

    const HouseAdSettings& settings() const { return settings_; }
    // Changes take effect from the next roll of the dice: a test (or a
    // debug view) turns failures on and off mid-run.
    HouseAdSettings& settings() { return settings_; }
    const std::string& userId() const { return userId_; }

private:
    struct Unit {
        bool loading = false;
        bool ready = false;
        int creative = 0;
    };
    struct Card {
        CardKind kind = CardKind::None;
        std::string adUnitId;
        int creative = 0;
        float elapsed = 0;
        bool paid = false;
        bool losesClose = false;
    };
    struct Pending {
        double due;
        uint64_t order;
        std::function<void()> fn;
    };

    void After(float seconds, std::function<void()> fn);
    double Roll();
    void Load(CardKind kind, const std::string& adUnitId);
    void Show(CardKind kind, const std::string& adUnitId);
    void LoadBanner();
    AdFormatEvents& EventsOf(CardKind kind) {
        return kind == CardKind::Rewarded ? rewarded : interstitial;
    }
    void EnsurePresenter();

    HouseAdSettings settings_;
    std::mt19937_64 dice_;
    std::string sdkKey_;
    std::string userId_;
    bool initializing_ = false;
    bool initialized_ = false;
    double clock_ = 0;
    uint64_t nextOrder_ = 0;
    std::vector<Pending> pending_;
    std::map<std::string, Unit> interstitials_;
    std::map<std::string, Unit> rewardeds_;
    std::optional<Card> card_;
    std::string bannerUnit_;
    bool bannerCreated_ = false;
    bool bannerLoaded_ = false;
    bool bannerLoading_ = false;
    bool bannerVisible_ = false;
    AdColor bannerColor_{0, 0, 0, 0};
    BannerPosition bannerPosition_ = BannerPosition::BottomCenter;
    Ref<HouseAdPresenter> presenter_;
    float screenWidth_ = 540, screenHeight_ = 960;
};

}  // namespace platform::services
