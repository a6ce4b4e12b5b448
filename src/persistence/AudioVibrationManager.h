#pragma once
// The sound and vibration flags kept together in one saved record. Each
// change is saved at once and then announced on its own list.

#include <string>
#include <string_view>

#include "persistence/DataContracts.h"
#include "persistence/ScriptableAsset.h"
#include "platform/core/Event.h"
#include "platform/core/Fields.h"

namespace engine::audio {

struct AudioData {
    static constexpr std::string_view kRecordTypeName = "engine.audio.AudioData";

    bool enableAudio = true;
    bool enableVibrate = true;

    void Describe(platform::Fields& f) {
        f("enableAudio", enableAudio)("enableVibrate", enableVibrate);
    }
};

class AudioVibrationManager : public engine::ScriptableAsset,
                              public data::IData,
                              public virtual engine::IResetData,
                              public IAwake {
public:
    std::string GetKey() const override { return "SettingsData.json"; }
    void Initialize() override;
    void Save() override;
    // Both flags on again, in memory only.
    void ResetData() override { _audioData = {}; }
    void OnAwake() override { Initialize(); }

    bool enableAudio() const { return _audioData.enableAudio; }
    bool enableVibrate() const { return _audioData.enableVibrate; }

    void SwitchEnableAudio() { SetEnableAudio(!_audioData.enableAudio); }
    // Nothing at all when `enable` is the current value.
    void SetEnableAudio(bool enable);
    void SwitchEnableVibrate() { SetEnableVibrate(!_audioData.enableVibrate); }
    void SetEnableVibrate(bool enable);

    platform::Event<bool> onSwitchAudio;
    platform::Event<bool> onSwitchVibration;

    void Describe(platform::Fields& f) override { f("_audioData", _audioData); }

private:
    // Change, save, then announce.
    void Change(bool& flag, bool enable, platform::Event<bool>& announce);

    AudioData _audioData;
};

}  // namespace engine::audio
