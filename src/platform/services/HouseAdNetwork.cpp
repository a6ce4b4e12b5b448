/*
 * Plays the part of an ad network inside the game. Loads, shows and closes put their answers in
 * one queue of timed callbacks; Tick moves the clock, pays a rewarded card that has run its
 * length, then runs the callbacks that are due, so listeners are called from Tick and not from
 * inside the request. A full-screen ad goes from Load, which rolls the dice and marks its unit
 * ready, to Show, which uses the unit up and puts the single card on screen, to Close. DrawGui
 * draws the banner or the card and passes button presses to Click and Close.
 */
#include "platform/services/HouseAdNetwork.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "platform/core/Log.h"
#include "platform/core/Screen.h"
#include "platform/core/StaticState.h"
#include "platform/core/World.h"
#include "platform/services/HouseAdPresenter.h"
#include "platform/ui/Gui.h"

namespace platform::services {

namespace {

IAdNetwork* s_current = nullptr;
StaticReset s_reset{[] { s_current = nullptr; }};

// The codes a player's log shows for the house network's answers.
constexpr int kNoFill = 204;
constexpr int kNetworkError = -1009;
constexpr int kDisplayError = -23;
constexpr int kNotReady = -24;

// The card layout, in parts of the screen: the design is portrait 1080 x 1920.
constexpr float kReferenceWidth = 1080.0f;
constexpr float kBannerHeight = 150.0f;  // reference pixels
constexpr float kReferenceHeight = 1920.0f;

}  // namespace

IAdNetwork* IAdNetwork::current() {
    return s_current;
}
void IAdNetwork::SetCurrent(IAdNetwork* network) {
    s_current = network;
}

// Keeps the length and shows the last four characters: "abcdef" becomes "**cdef". A key of four
// characters or fewer is masked whole, as its tail would give all of it away.
std::string MaskKey(const std::string& key) {
    constexpr size_t kShown = 4;
    if (key.size() <= kShown) return std::string(key.size(), '*');
    return std::string(key.size() - kShown, '*') + key.substr(key.size() - kShown);
}

// Fields are written to `out` as they are read, so after false it may hold the ones before the bad
// field. Use `out` only after true.
bool HouseAdSettings::FromJson(const nlohmann::json& json, HouseAdSettings& out,
                               std::string& error) {
    if (!json.is_object()) {
        error = "the network settings must be an object";
        return false;
    }
    struct Number {
        const char* name;
        float* field;
        bool rate;
    };
    const Number numbers[] = {
        {"initLatency", &out.initLatency, false},
        {"loadLatency", &out.loadLatency, false},
        {"fillRate", &out.fillRate, true},
        {"loadFailureRate", &out.loadFailureRate, true},
        {"displayFailureRate", &out.displayFailureRate, true},
        {"lostCloseRate", &out.lostCloseRate, true},
        {"rewardedLength", &out.rewardedLength, false},
        {"interstitialCountdown", &out.interstitialCountdown, false},
        {"bannerRetry", &out.bannerRetry, false},
    };
    for (const Number& n : numbers) {
        const auto it = json.find(n.name);
        if (it == json.end()) continue;
        if (!it->is_number()) {
            error = fmt::format("{}: a number is needed", n.name);
            return false;
        }
        const double v = it->get<double>();
        // Rates have an upper limit as well: 1.5 is accepted for loadLatency and refused for
        // fillRate.
        if (!std::isfinite(v) || v < 0 || (n.rate && v > 1)) {
            error = fmt::format("{}: {} is out of range ({})", n.name, v,
                                n.rate ? "0 to 1" : "0 or more");
            return false;
        }
        *n.field = static_cast<float>(v);
    }
    if (const auto it = json.find("bannerText"); it != json.end()) {
        if (!it->is_string()) {
            error = "bannerText: a text is needed";
            return false;
        }
        out.bannerText = it->get<std::string>();
    }
    if (const auto it = json.find("creatives"); it != json.end()) {
        if (!it->is_array()) {
            error = "creatives: a list is needed";
            return false;
        }
        // A list in the file replaces the creatives already in `out`. An empty one leaves none,
        // and the constructor then puts in its own.
        out.creatives.clear();
        for (const auto& c : *it) {
            // A missing title comes back as a null value, so it fails the same test as a title of
            // the wrong type.
            if (!c.is_object() || !c.value("title", nlohmann::json()).is_string()) {
                error = "creatives: each needs a title";
                return false;
            }
            out.creatives.push_back(
                {c["title"].get<std::string>(), c.value("text", std::string())});
        }
    }
    return true;
}

HouseAdNetwork::HouseAdNetwork(HouseAdSettings settings, uint64_t seed)
    : settings_(std::move(settings)), dice_(seed ^ 0x9e3779b97f4a7c15ull) {
    // Load takes a remainder by the number of creatives and DrawGui indexes the list, so it must
    // not be empty. Code that changes it later through settings() has to keep to that, and must
    // not shorten it below the index held by a ready unit or the card.
    if (settings_.creatives.empty())
        settings_.creatives.push_back({"GLOOP", "More levels to play"});
}

// A network that has since taken over as current is left in place. The presenter's pointer is
// cleared because its object belongs to the world and can outlive this network.
HouseAdNetwork::~HouseAdNetwork() {
    if (IAdNetwork::current() == this) IAdNetwork::SetCurrent(nullptr);
    if (HouseAdPresenter* p = presenter_.get()) p->network = nullptr;
}

void HouseAdNetwork::SetSdkKey(const std::string& key) {
    sdkKey_ = key;
    Log::Info("House ads: SDK key {}", MaskKey(key));
}

void HouseAdNetwork::Initialize() {
    // A repeated call, during the wait or after it, does nothing, so onInitialized fires once.
    if (initializing_ || initialized_) return;
    initializing_ = true;
    EnsurePresenter();
    After(settings_.initLatency, [this] {
        initializing_ = false;
        initialized_ = true;
        Log::Info("House ads: initialised for user {}", userId_);
        onInitialized.Invoke();
    });
}

// The presenter drives the clock and draws; a run without a world (a unit
// test of the network alone) calls Tick and DrawGui itself.
void HouseAdNetwork::EnsurePresenter() {
    // Show calls this again, so a network initialised before there was a world gets its presenter
    // with the first card.
    if (presenter_ || !World::Exists()) return;
    World& world = World::Get();
    SceneObject* object = world.CreateObject("HouseAds");
    auto* presenter = object->AddComponent<HouseAdPresenter>();
    // Set before Wake, so that the presenter has its network by the time it wakes.
    presenter->network = this;
    world.Wake(object);
    world.KeepAcrossLoads(object);
    presenter_ = presenter;
}

// Queues `fn` on the network's own clock; nothing runs here, even with no delay. The order number
// keeps callbacks with the same due time in the order they were queued. The delay counts from the
// clock after the whole tick: if a tick to 3.0 runs a callback due at 1.0, a 5 second delay set
// there ends at 8.0.
void HouseAdNetwork::After(float seconds, std::function<void()> fn) {
    pending_.push_back({clock_ + std::max(0.0f, seconds), nextOrder_++, std::move(fn)});
}

// The top 53 bits, scaled by 2^-53, give a number from 0 up to but not including 1. So a failure
// rate of 0 does not hit and a rate of 1 hits each time, as does a fill rate of 1 with its
// opposite test.
double HouseAdNetwork::Roll() {
    return static_cast<double>(dice_() >> 11) * 0x1.0p-53;
}

void HouseAdNetwork::Tick(float seconds) {
    clock_ += std::max(0.0f, seconds);
    if (card_) {
        card_->elapsed += std::max(0.0f, seconds);
        if (card_->kind == CardKind::Rewarded && !card_->paid &&
            card_->elapsed >= settings_.rewardedLength) {
            // Marked paid before the listener is called, so the reward comes once per card. With a
            // length of 5, a tick from 4.9 to 5.1 pays and later ticks skip it.
            card_->paid = true;
            // Copied because the listener may call Close, which destroys the card and its string.
            const std::string unit = card_->adUnitId;
            rewardReceived.Invoke(unit);
        }
    }
    // Callbacks may ask for more; those wait for their own due time.
    while (true) {
        // Searched afresh on each pass, as the callback just run may have queued more. One queued
        // with no delay is due already and runs in this same tick.
        auto due = std::min_element(
            pending_.begin(), pending_.end(), [](const Pending& a, const Pending& b) {
                return a.due < b.due || (a.due == b.due && a.order < b.order);
            });
        if (due == pending_.end() || due->due > clock_) break;
        // Taken out of the queue before it runs: the callback may add entries, which can move the
        // vector's storage and leave `due` dangling.
        std::function<void()> fn = std::move(due->fn);
        pending_.erase(due);
        fn();
    }
}

// ---- banner -------------------------------------------------------------

void HouseAdNetwork::CreateBanner(const std::string& adUnitId, BannerPosition position) {
    // There is one banner per network, and a second request is refused even for the same unit.
    // Creating it starts the load but does not show it.
    if (bannerCreated_) {
        Log::Error("House ads: a banner exists already ({}); {} is not created", bannerUnit_,
                   adUnitId);
        return;
    }
    bannerCreated_ = true;
    bannerUnit_ = adUnitId;
    bannerPosition_ = position;
    LoadBanner();
}

void HouseAdNetwork::LoadBanner() {
    if (bannerLoading_) return;
    bannerLoading_ = true;
    After(settings_.loadLatency, [this] {
        bannerLoading_ = false;
        // The second roll is made only if the first passes, so a change to these tests shifts all
        // later results of the same seed.
        if (Roll() < settings_.loadFailureRate || Roll() >= settings_.fillRate) {
            banner.loadFailed.Invoke(bannerUnit_, {kNoFill, "no banner to show"});
            // Failed loads repeat until one succeeds; after that nothing here asks for another.
            After(settings_.bannerRetry, [this] { LoadBanner(); });
            return;
        }
        bannerLoaded_ = true;
        banner.loaded.Invoke(bannerUnit_);
    });
}

void HouseAdNetwork::SetBannerBackgroundColor(const std::string& adUnitId, AdColor color) {
    if (adUnitId == bannerUnit_) bannerColor_ = color;
}

void HouseAdNetwork::ShowBanner(const std::string& adUnitId) {
    if (adUnitId != bannerUnit_ || !bannerCreated_) {
        Log::Error("House ads: no banner {} to show", adUnitId);
        return;
    }
    // May be set before the load is done: the strip then appears once bannerLoaded_ is set too.
    bannerVisible_ = true;
}

void HouseAdNetwork::HideBanner(const std::string& adUnitId) {
    // The loaded banner is kept, so ShowBanner brings it back without a new load.
    if (adUnitId == bannerUnit_) bannerVisible_ = false;
}

// ---- interstitials and rewarded videos ----------------------------------

void HouseAdNetwork::LoadInterstitial(const std::string& adUnitId) {
    Load(CardKind::Interstitial, adUnitId);
}
void HouseAdNetwork::LoadRewardedAd(const std::string& adUnitId) {
    Load(CardKind::Rewarded, adUnitId);
}

bool HouseAdNetwork::IsInterstitialReady(const std::string& adUnitId) const {
    // Uses find so that asking about an unknown unit does not add it to the map.
    const auto it = interstitials_.find(adUnitId);
    return it != interstitials_.end() && it->second.ready;
}

bool HouseAdNetwork::IsRewardedAdReady(const std::string& adUnitId) const {
    const auto it = rewardeds_.find(adUnitId);
    return it != rewardeds_.end() && it->second.ready;
}

void HouseAdNetwork::ShowInterstitial(const std::string& adUnitId, const std::string&,
                                      const std::string&) {
    Show(CardKind::Interstitial, adUnitId);
}

void HouseAdNetwork::ShowRewardedAd(const std::string& adUnitId, const std::string&,
                                    const std::string&) {
    Show(CardKind::Rewarded, adUnitId);
}

void HouseAdNetwork::Load(CardKind kind, const std::string& adUnitId) {
    // The two kinds have separate maps, so the same id can be loaded once as each. The first load
    // of an id creates its entry.
    Unit& unit = (kind == CardKind::Rewarded ? rewardeds_ : interstitials_)[adUnitId];
    if (unit.loading || unit.ready) return;  // one ad per unit at a time
    unit.loading = true;
    After(settings_.loadLatency, [this, kind, adUnitId] {
        Unit& u = (kind == CardKind::Rewarded ? rewardeds_ : interstitials_)[adUnitId];
        // Cleared before any event goes out, so a loadFailed listener can ask for the next load
        // straight away.
        u.loading = false;
        // With a failure rate of 0.1 and a fill rate of 0.8, 10% of loads fail here, 18% (0.9 x
        // 0.2) find no ad and 72% succeed.
        if (Roll() < settings_.loadFailureRate) {
            EventsOf(kind).loadFailed.Invoke(adUnitId,
                                             {kNetworkError, "the house network did not answer"});
            return;
        }
        if (Roll() >= settings_.fillRate) {
            EventsOf(kind).loadFailed.Invoke(adUnitId, {kNoFill, "no house ad to fill the unit"});
            return;
        }
        // Set before the loaded event, so its listener can show the ad at once.
        u.ready = true;
        u.creative = static_cast<int>(dice_() % settings_.creatives.size());
        EventsOf(kind).loaded.Invoke(adUnitId);
    });
}

void HouseAdNetwork::Show(CardKind kind, const std::string& adUnitId) {
    auto& units = kind == CardKind::Rewarded ? rewardeds_ : interstitials_;
    const auto it = units.find(adUnitId);
    if (it == units.end() || !it->second.ready || card_) {
        // The reason is captured now, because the card may have closed by the time the callback
        // runs. A unit that was ready stays ready when another card was in the way.
        After(0, [this, kind, adUnitId, busy = bool(card_)] {
            EventsOf(kind).displayFailed.Invoke(
                adUnitId, {kNotReady, busy ? "another ad is on screen" : "no ad is loaded"});
        });
        return;
    }
    it->second.ready = false;  // a shown ad is used up, also when it fails
    if (Roll() < settings_.displayFailureRate) {
        After(0, [this, kind, adUnitId] {
            EventsOf(kind).displayFailed.Invoke(adUnitId,
                                                {kDisplayError, "the card could not be shown"});
        });
        return;
    }
    EnsurePresenter();
    // Whether the close will go unreported is rolled here, as the card opens, and kept with it.
    card_ = Card{kind, adUnitId, it->second.creative, 0, false, Roll() < settings_.lostCloseRate};
    After(0, [this, kind, adUnitId] { EventsOf(kind).displayed.Invoke(adUnitId); });
}

bool HouseAdNetwork::cardCanClose() const {
    if (!card_) return false;
    // A rewarded card can be closed at any time, but Tick pays only while the card is up, so
    // closing it early forfeits the reward.
    return card_->kind == CardKind::Rewarded || card_->elapsed >= settings_.interstitialCountdown;
}

bool HouseAdNetwork::Close() {
    if (!cardCanClose()) return false;
    // Copied because the reset destroys the card. It is gone before the hidden event goes out, so
    // that listener can show the next ad.
    const Card card = *card_;
    card_.reset();
    if (card.losesClose) {
        Log::Error("House ads: the card of {} closed without a report", card.adUnitId);
        // Still true, as the card did close; just the hidden event is left out.
        return true;
    }
    After(0, [this, card] { EventsOf(card.kind).hidden.Invoke(card.adUnitId); });
    return true;
}

// The card stays up, so each press reports another click.
void HouseAdNetwork::Click() {
    if (!card_) return;
    const Card card = *card_;
    After(0, [this, card] { EventsOf(card.kind).clicked.Invoke(card.adUnitId); });
}

// ---- drawing ----------------------------------------------------------------

Rect HouseAdNetwork::CloseButtonRect() const {
    // On a 540 x 960 screen the scale is 0.5, giving x = 430, y = 187.8 and a side of 65. The 0.18
    // must match the top of cardRect in DrawGui.
    const float s = screenWidth_ / kReferenceWidth;
    // Inside the card's top right corner.
    return {screenWidth_ - 220 * s, screenHeight_ * 0.18f + 30 * s, 130 * s, 130 * s};
}

Rect HouseAdNetwork::ActionButtonRect() const {
    const float s = screenWidth_ / kReferenceWidth;
    // Half the width is taken off the centre to keep it in the middle: at 540 wide, x = 270 - 165
    // = 105 and the width is 330.
    return {screenWidth_ * 0.5f - 330 * s, screenHeight_ * 0.52f, 660 * s, 170 * s};
}

void HouseAdNetwork::DrawGui() {
    // Kept in members so that the button rectangles, which callers may ask for between draws,
    // agree with what was drawn.
    screenWidth_ = static_cast<float>(Screen::width);
    screenHeight_ = static_cast<float>(Screen::height);
    const float s = screenWidth_ / kReferenceWidth;
    // Sizes are given in reference pixels and scaled here, so 40 becomes 20 on a screen 540 wide.
    // A pressed button gets its background darkened by a fifth.
    auto style = [s](int size, Color text, Color back, bool bold = false) {
        GuiStyle st;
        st.fontSize = static_cast<int>(std::round(size * s));
        st.alignment = TextAnchor::MiddleCenter;
        st.bold = bold;
        st.normal = {text, back};
        st.active = {text, {back.r * 0.8f, back.g * 0.8f, back.b * 0.8f, back.a}};
        st.rounding = 24 * s;
        return st;
    };
    const Color white{1, 1, 1, 1}, ink{0.16f, 0.14f, 0.25f, 1}, accent{0.98f, 0.55f, 0.25f, 1};
    const Color clear{0, 0, 0, 0};

    // An open card hides the banner without changing its visible flag, so the strip returns when
    // the card closes.
    if (bannerShown() && !card_) {
        // A wide, low window would give a width-scaled strip a third of its
        // height: it scales by the smaller side, like the canvas.
        const float b = std::min(s, screenHeight_ / kReferenceHeight);
        // In a 1920 x 1080 window b is 0.5625, so the strip is about 84 pixels high; scaled by
        // width it would be about 267.
        const float h = kBannerHeight * b;
        const float y = bannerPosition_ == BannerPosition::TopCenter ? 0 : screenHeight_ - h;
        GuiStyle strip = style(40, white, {0.36f, 0.30f, 0.62f, 0.92f}, true);
        strip.fontSize = static_cast<int>(std::round(40 * b));
        strip.rounding = 0;
        Gui::Box({0, y, screenWidth_, h}, settings_.bannerText + "   AD", strip);
    }
    if (!card_) return;

    const HouseAdCreative& creative = settings_.creatives[static_cast<size_t>(card_->creative)];
    GuiStyle dim = style(10, white, {0.05f, 0.04f, 0.10f, 0.82f});
    dim.rounding = 0;
    // Drawn first, since later boxes go on top of it.
    Gui::Box({0, 0, screenWidth_, screenHeight_}, "", dim);
    const Rect cardRect{60 * s, screenHeight_ * 0.18f, screenWidth_ - 120 * s,
                        screenHeight_ * 0.64f};
    Gui::Box(cardRect, "", style(10, ink, {0.97f, 0.95f, 1.0f, 1}));
    Gui::Label({cardRect.x, cardRect.y + 60 * s, cardRect.width, 60 * s},
               card_->kind == CardKind::Rewarded ? "REWARDED VIDEO" : "AD",
               style(40, accent, clear, true));
    Gui::Label({cardRect.x, cardRect.y + 180 * s, cardRect.width, 140 * s}, creative.title,
               style(84, ink, clear, true));
    Gui::Label({cardRect.x, cardRect.y + 340 * s, cardRect.width, 100 * s}, creative.text,
               style(48, ink, clear));
    // Click just queues its event, so the card is still there for the drawing below.
    if (Gui::Button(ActionButtonRect(), "TRY IT", style(60, white, accent, true))) Click();

    if (card_->kind == CardKind::Rewarded) {
        // A length of 0 would divide by zero, so it counts as finished.
        const float progress =
            settings_.rewardedLength > 0
                ? std::clamp(card_->elapsed / settings_.rewardedLength, 0.0f, 1.0f)
                : 1.0f;
        const Rect bar{cardRect.x + 80 * s, cardRect.yMax() - 200 * s, cardRect.width - 160 * s,
                       44 * s};
        Gui::Box(bar, "", style(10, ink, {0.82f, 0.80f, 0.90f, 1}));
        if (progress > 0)
            Gui::Box({bar.x, bar.y, bar.width * progress, bar.height}, "",
                     style(10, ink, {0.30f, 0.78f, 0.45f, 1}));
        // Rounded up, so with 1.8 seconds left it says 2.
        const int left = static_cast<int>(std::ceil(settings_.rewardedLength - card_->elapsed));
        Gui::Label({cardRect.x, bar.yMax() + 20 * s, cardRect.width, 70 * s},
                   card_->paid ? std::string("Reward earned!")
                               : fmt::format("Reward in {} s", std::max(left, 0)),
                   style(44, ink, clear, true));
    } else if (!cardCanClose()) {
        // This branch runs while time remains, so rounding up gives at least 1: 3 - 2.1 = 0.9
        // shows as 1.
        const int left =
            static_cast<int>(std::ceil(settings_.interstitialCountdown - card_->elapsed));
        Gui::Label({cardRect.x, cardRect.yMax() - 160 * s, cardRect.width, 80 * s},
                   fmt::format("Close in {}", std::max(left, 1)), style(44, ink, clear, true));
    }
    // The button is not drawn until the card may close. This stays last because Close empties
    // card_, which the code above reads.
    if (cardCanClose() && Gui::Button(CloseButtonRect(), "X", style(64, white, ink, true))) Close();
}

}  // namespace platform::services
