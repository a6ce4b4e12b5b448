/*
 * Keeps one switch in a save file whose key comes from a hash of the asset's path, and tells
 * listeners of a change once the save has been tried, whether or not it worked.
 */
#include "persistence/SenserInfo.h"

#include "persistence/ObjectSaver.h"
#include "platform/core/Log.h"
#include "platform/scene/Registry.h"

namespace engine::senser {

int SenserInfo::InstanceNumberFor(std::string_view assetPath) {
    std::uint32_t hash = 2166136261u;
    for (unsigned char c : assetPath) {
        hash ^= c;
        hash *= 16777619u;
    }
    // Drops the top bit so the key never holds a minus sign: an empty path gives 2166136261 -
    // 2147483648 = 18652613.
    return static_cast<int>(hash & 0x7fffffffu);
}

std::string SenserInfo::GetKey() const {
    return "Senser." + std::to_string(instanceNumber());
}

void SenserInfo::Initialize() {
    _data = data::ObjectSaver::Load(GetKey(), _data);
}

void SenserInfo::SaveData() {
    if (!data::ObjectSaver::Save(GetKey(), _data))
        platform::Log::Error("The switch {} ({}) was not saved; it is kept for this run",
                             assetPath(), _data.isEnable ? "on" : "off");
}

void SenserInfo::SwitchEnable() {
    _data.isEnable = !_data.isEnable;
    SaveData();
    onSwitch.Invoke(_data.isEnable);
}

void SenserInfo::SetEnable(bool enable) {
    if (enable == _data.isEnable) return;
    _data.isEnable = enable;
    SaveData();
    onSwitch.Invoke(enable);
}

GLOOP_REGISTER(SenserInfo, "engine.senser.SenserInfo");

}  // namespace engine::senser
