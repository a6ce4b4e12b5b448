#pragma once
// The one listener that makes the game heard and felt: it maps the game's
// moments (GameFeedback), its win and loss, and every UI click to effects
// and vibration pulses, plays the menu's music (quieter once play starts)
// and hums while the player is near a live laser beam. One lives in the
// main scene; without a sound device it does nothing audible.

#include <vector>

#include "game/GameFeedback.h"
#include "platform/audio/Audio.h"
#include "platform/core/Component.h"

namespace platform::ui {
class Selectable;
}

namespace sound {

// The settings' switches attach these to their change callbacks: sound off
// mutes every voice and the music at once; vibration off stops pulses.
void SoundSwitch(bool enable);
void VibrationSwitch(bool enable);

class SoundFeedback : public platform::Behaviour {
public:
    // The same, as actions a switch's listener calls (scenes/Main.json).
    void SetSoundOn(bool on) { SoundSwitch(on); }
    void SetVibrationOn(bool on) { VibrationSwitch(on); }

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    void Describe(platform::Fields& f) override;
    void Validate(platform::ValidationReport& report) override;

    // The hum's voice (empty when no beam is near).
    platform::Voice humVoice() const { return hum_; }
    // How loud the hum is for listeners at `points`: 1 on the nearest live
    // beam, falling to 0 at the hearing distance (and beyond).
    float HumLevelAt(const std::vector<platform::Vector3>& points) const;

private:
    void OnMoment(const FeedbackMoment& moment);
    void OnStart();
    void OnWin();
    void OnLose();
    void OnClick(platform::ui::Selectable* widget);
    void UpdateLaserHum();

    float _menuMusicVolume = 0.8f;
    float _playMusicVolume = 0.35f;
    float _effectsVolume = 1;
    // Beyond this many units from every ball, a beam is not heard.
    float _laserHearingDistance = 2.5f;
    float _laserHumVolume = 0.6f;
    // A landing is the drop's blop, softer.
    static constexpr float kLandingVolume = 0.7f;

    platform::Voice hum_;
    float humLevel_ = 0;
    std::vector<platform::Vector3> listeners_;
};

}  // namespace sound
