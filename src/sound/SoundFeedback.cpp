/*
 * Turns game events into audio in two ways. One-shot effects are pushed: OnEnable subscribes the
 * handlers, which play through SoundBank at _effectsVolume. The laser hum is polled: each Update
 * gathers the ball positions, HumLevelAt turns the nearest beam's distance into a level, and the
 * loop in hum_ is started, adjusted or stopped to match. humLevel_ remembers the level last sent
 * to that voice. OnDisable undoes the subscriptions and stops the hum, but leaves the music alone.
 */
#include "sound/SoundFeedback.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "game/GameDelegate.h"
#include "game/GameManager.h"
#include "game/PlayerData.h"
#include "obstacles/Laser.h"
#include "platform/audio/Vibration.h"
#include "platform/core/Fields.h"
#include "platform/core/World.h"
#include "platform/scene/Registry.h"
#include "platform/scene/Validation.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/UiEvent.h"
#include "player/BallMover.h"
#include "player/GameCore.h"
#include "sound/SoundBank.h"

namespace sound {

using platform::Audio;
using platform::Vector3;
using platform::Vibration;

void SoundSwitch(bool enable) {
    Audio::SetMuted(!enable);
}

void VibrationSwitch(bool enable) {
    Vibration::SetEnabled(enable);
}

namespace {

float DistanceToSegment(const Vector3& p, const Vector3& a, const Vector3& b) {
    const Vector3 ab = b - a;
    const float length2 = glm::dot(ab, ab);
    // The clamp keeps the nearest point on the segment: for a at 0, b at 4 and p at 6 along one
    // axis, t is 24 / 16 = 1.5, cut to 1, and the distance is 2. A segment of no length uses t =
    // 0, which avoids dividing by zero and measures to a.
    const float t = length2 > 0 ? std::clamp(glm::dot(p - a, ab) / length2, 0.0f, 1.0f) : 0.0f;
    return glm::length(p - (a + ab * t));
}

}  // namespace

void SoundFeedback::OnEnable() {
    // Each Add here needs its matching Remove in OnDisable, or a disabled listener would go on
    // being called.
    GameFeedback::onMoment.Add(this, &SoundFeedback::OnMoment);
    GameDelegate::onStart.Add(this, &SoundFeedback::OnStart);
    GameDelegate::onWin.Add(this, &SoundFeedback::OnWin);
    GameDelegate::onLose.Add(this, &SoundFeedback::OnLose);
    platform::ui::Selectable::onAnyClick.Add(this, &SoundFeedback::OnClick);
    // The subscriptions are already in place, so vibration pulses still work without a sound
    // device; only the clips and music are skipped.
    if (!Audio::IsOpen()) return;
    // Costly only the first time, because the bank keeps its clips when a scene is loaded again.
    SoundBank::Prepare();
    // A reloaded scene keeps the loop going: only its level changes.
    Audio::PlayMusic(SoundBank::MenuMusic(),
                     GameManager::isPlaying() ? _playMusicVolume : _menuMusicVolume);
}

void SoundFeedback::OnDisable() {
    GameFeedback::onMoment.Remove(this, &SoundFeedback::OnMoment);
    GameDelegate::onStart.Remove(this, &SoundFeedback::OnStart);
    GameDelegate::onWin.Remove(this, &SoundFeedback::OnWin);
    GameDelegate::onLose.Remove(this, &SoundFeedback::OnLose);
    platform::ui::Selectable::onAnyClick.Remove(this, &SoundFeedback::OnClick);
    // Clearing the voice and its level together lets a later enable start a fresh loop.
    Audio::Stop(hum_);
    hum_ = {};
    humLevel_ = 0;
}

void SoundFeedback::OnMoment(const FeedbackMoment& moment) {
    switch (moment.kind) {
        case FeedbackKind::BallPicked:
            SoundBank::Play(Sfx::BallPicked, _effectsVolume);
            break;
        case FeedbackKind::BallSticked:
            // Balls settling as the character is placed are not the player's doing.
            if (!GameManager::isStarted) break;
            SoundBank::Play(Sfx::BallSticked, _effectsVolume);
            // Every ball that sticks after the start is heard, but only the player's own is felt.
            if (moment.playerBall) Vibration::ShortPulse();
            break;
        case FeedbackKind::BallDropped:
            SoundBank::Play(Sfx::BallDropped, _effectsVolume);
            break;
        case FeedbackKind::BallLanded:
            // Balls falling into place as the character is placed are quiet.
            if (GameManager::isStarted)
                SoundBank::Play(Sfx::BallDropped, kLandingVolume * _effectsVolume);
            break;
        case FeedbackKind::RopeStretched:
            SoundBank::Play(Sfx::RopeStretched, _effectsVolume);
            break;
        case FeedbackKind::CoinCollected:
            SoundBank::Play(Sfx::Coin, _effectsVolume);
            break;
        case FeedbackKind::BoxBroken:
            SoundBank::Play(Sfx::BoxBroken, _effectsVolume);
            break;
        case FeedbackKind::LockUnlocked:
            SoundBank::Play(Sfx::KeyUnlocked, _effectsVolume);
            break;
        case FeedbackKind::ButtonPressed:
            SoundBank::Play(Sfx::ButtonPressed, _effectsVolume);
            break;
        case FeedbackKind::Exploded:
            SoundBank::Play(Sfx::Explosion, _effectsVolume);
            break;
    }
}

void SoundFeedback::OnStart() {
    Audio::SetMusicVolume(_playMusicVolume);
}

void SoundFeedback::OnWin() {
    SoundBank::Play(Sfx::Win, _effectsVolume);
    Vibration::DoublePulse();
}

void SoundFeedback::OnLose() {
    SoundBank::Play(Sfx::Lose, _effectsVolume);
}

void SoundFeedback::OnClick(platform::ui::Selectable*) {
    SoundBank::Play(Sfx::UiClick, _effectsVolume);
}

void SoundFeedback::Update() {
    UpdateLaserHum();
}

float SoundFeedback::HumLevelAt(const std::vector<Vector3>& points) const {
    // The distance check also guards the division at the end.
    if (points.empty() || _laserHearingDistance <= 0) return 0;
    // Starting at the hearing distance caps the result: a beam farther away leaves this unchanged,
    // and the level comes out as 1 - 1 = 0, never negative.
    float nearest = _laserHearingDistance;
    for (const Obstacles::Laser* laser :
         platform::World::Get().FindObjectsOfType<Obstacles::Laser>()) {
        if (!laser->enabled() || !laser->activated()) continue;
        // The beam is treated as one straight segment between its first and last positions.
        const Vector3& from = laser->positions().front();
        const Vector3& to = laser->positions().back();
        // A beam switched on is traced from the next physics step.
        if (from == to) continue;
        for (const Vector3& p : points)
            nearest = std::min(nearest, DistanceToSegment(p, from, to));
    }
    // With the default distance of 2.5, a beam 1 unit from a ball gives 1 - 1 / 2.5 = 0.6.
    return 1 - nearest / _laserHearingDistance;
}

void SoundFeedback::UpdateLaserHum() {
    if (!Audio::IsOpen()) return;
    // The player hears a beam near any of the character's balls.
    listeners_.clear();
    if (const GameCore* core = PlayerData::gameCore.get())
        for (const platform::Ref<BallMover>& ball : core->balls())
            if (const BallMover* b = ball.get()) listeners_.push_back(b->transform().position());
    // With the default volumes, a raw level of 0.6 becomes 0.6 * 0.6 * 1 = 0.36. Without a core or
    // balls the list is empty and the level is 0, which takes the stop path below.
    const float level = HumLevelAt(listeners_) * _laserHumVolume * _effectsVolume;
    if (level <= 0.01f) {
        Audio::Stop(hum_);
        hum_ = {};
        humLevel_ = 0;
        return;
    }
    // Covers both an empty voice and one that has ended since the last frame.
    if (!Audio::IsPlaying(hum_)) {
        hum_ = Audio::PlayLoop(SoundBank::Clip(Sfx::LaserHum), level);
        humLevel_ = level;
    } else if (std::abs(level - humLevel_) > 0.01f) {
        Audio::SetVolume(hum_, level);
        humLevel_ = level;
    }
}

void SoundFeedback::Describe(platform::Fields& f) {
    f("_menuMusicVolume", _menuMusicVolume)("_playMusicVolume", _playMusicVolume)(
        "_effectsVolume", _effectsVolume)("_laserHearingDistance", _laserHearingDistance)(
        "_laserHumVolume", _laserHumVolume);
}

void SoundFeedback::Validate(platform::ValidationReport& report) {
    const std::pair<const char*, float> volumes[] = {{"_menuMusicVolume", _menuMusicVolume},
                                                     {"_playMusicVolume", _playMusicVolume},
                                                     {"_effectsVolume", _effectsVolume},
                                                     {"_laserHumVolume", _laserHumVolume}};
    for (const auto& [field, volume] : volumes)
        if (!(volume >= 0 && volume <= 1))
            report.Problem(field, fmt::format("a volume goes from 0 to 1, not {}", volume));
    if (_playMusicVolume > _menuMusicVolume)
        report.Problem("_playMusicVolume",
                       "the music in play should not be louder than on the menu");
    // Zero is allowed and turns the hum off, since HumLevelAt then returns 0.
    if (!(_laserHearingDistance >= 0))
        report.Problem("_laserHearingDistance", "a distance cannot be negative");
}

GLOOP_REGISTER(SoundFeedback, "sound.SoundFeedback");
GLOOP_UI_ACTION_ARG(SoundFeedback, SetSoundOn, bool);
GLOOP_UI_ACTION_ARG(SoundFeedback, SetVibrationOn, bool);

}  // namespace sound
