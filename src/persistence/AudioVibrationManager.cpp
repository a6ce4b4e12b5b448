/*
 * Both setters go through one helper that compares, stores, saves and then notifies, so the two
 * flags share a saved record but not a listener list.
 */
#include "persistence/AudioVibrationManager.h"

#include "persistence/ObjectSaver.h"
#include "platform/core/Log.h"
#include "platform/scene/Registry.h"

namespace engine::audio {

void AudioVibrationManager::Initialize() {
    // The current record serves as the default for the load.
    _audioData = data::ObjectSaver::Load(GetKey(), _audioData);
}

void AudioVibrationManager::Save() {
    if (!data::ObjectSaver::Save(GetKey(), _audioData))
        platform::Log::Error(
            "The sound and vibration settings were not saved; they are kept for this run");
}

void AudioVibrationManager::SetEnableAudio(bool enable) {
    Change(_audioData.enableAudio, enable, onSwitchAudio);
}

void AudioVibrationManager::SetEnableVibrate(bool enable) {
    Change(_audioData.enableVibrate, enable, onSwitchVibration);
}

// `flag` refers into _audioData and must be written before Save, which stores the whole record. A
// failed save is logged, and the listeners are still told.
void AudioVibrationManager::Change(bool& flag, bool enable, platform::Event<bool>& announce) {
    if (flag == enable) return;
    flag = enable;
    Save();
    announce.Invoke(enable);
}

GLOOP_REGISTER(AudioVibrationManager, "engine.audio.AudioVibrationManager");

}  // namespace engine::audio
