#pragma once
// One saved on/off switch (sound, vibration). Each change is saved at once
// and then announced through onSwitch; whatever makes the sound or the
// vibration listens there.

#include <cstdint>
#include <string>
#include <string_view>

#include "persistence/DataContracts.h"
#include "platform/core/Event.h"
#include "platform/core/Fields.h"
#include "platform/scene/DataAsset.h"

namespace engine::senser {

struct Data {
    static constexpr std::string_view kRecordTypeName = "engine.senser.Data";

    bool isEnable = true;

    void Describe(platform::Fields& f) { f("isEnable", isEnable); }
};

class SenserInfo : public platform::DataAsset,
                   public virtual core::IData,
                   public virtual core::IResetData,
                   public virtual core::IAsset,
                   public virtual IAwake {
public:
    // "Senser." + the asset's instance number.
    std::string GetKey() const override;
    void SaveData() override;
    // Every switch on again, in memory only.
    void ResetData() override { _data.isEnable = true; }
    void OnAwake() override { Initialize(); }
    void Initialize();

    bool isEnable() const { return _data.isEnable; }
    void SwitchEnable();
    // Nothing at all when `enable` is the current value.
    void SetEnable(bool enable);

    // The switch's number in its save key. Taken from the asset's content
    // path, so the same asset finds its file again in every run and build;
    // the object's run-time id would differ between runs and lose it.
    int instanceNumber() const { return InstanceNumberFor(assetPath()); }
    // FNV-1a of the path, folded to a non-negative int.
    static int InstanceNumberFor(std::string_view assetPath);

    platform::Event<bool> onSwitch;

    void Describe(platform::Fields& f) override { f("_data", _data); }

private:
    Data _data;
};

}  // namespace engine::senser
