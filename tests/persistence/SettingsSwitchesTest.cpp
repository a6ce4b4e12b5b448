// The saved on/off switches: every change is saved before it is announced,
// a set to the current value does nothing, and a restart finds the switch
// as it was left, under a save key that stays the same for the asset.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "persistence/AudioVibrationManager.h"
#include "persistence/SenserInfo.h"
#include "platform/scene/Registry.h"
#include "platform/ui/UiEvent.h"
#include "support/TestSupport.h"

namespace {

using engine::audio::AudioVibrationManager;
using engine::senser::SenserInfo;

constexpr const char* kSound = "assets/settings/Sound.json";
constexpr const char* kVibration = "assets/settings/Vibration.json";
// The type name engine.audio.AudioData, the key SettingsData.json and the added ".json", run
// together.
constexpr const char* kSettingsFile = "data/engine.audio.AudioDataSettingsData.json.json";

// The key is "Senser." and the instance number, joined to the type name without a separator, which
// is why "DataSenser" reads as one word.
std::string SwitchFile(const SenserInfo& s) {
    return "data/engine.senser.DataSenser." + std::to_string(s.instanceNumber()) + ".json";
}

class SettingsSwitchesTest : public testing_support::RuntimeTest {
protected:
    // The content is written once, ahead of the first run, and serves the later restarts too. Both
    // switches and both flags are authored as on, so an "off" found after a restart can only come
    // from the data folder.
    SettingsSwitchesTest() {
        for (const char* path : {kSound, kVibration})
            content.Write(path,
                          R"({"type": "engine.senser.SenserInfo", "_data": {"isEnable": true}})");
        content.Write("assets/settings/SettingsData.json",
                      R"({"type": "engine.audio.AudioVibrationManager",
                          "_audioData": {"enableAudio": true, "enableVibrate": true}})");
    }

    // A fresh run (the data folder stays) and the switch at `path`, with
    // every announcement recorded beside what the file held at that moment.
    SenserInfo* Switch(const char* path, bool restart = true) {
        // Without a restart the asset is loaded into the current run, which lets a test hold two
        // switches at once. After a restart the tests fetch their switch again and do not keep the
        // old pointer.
        if (restart) StartRuntime();
        SenserInfo* s = runtime().content().LoadAsset<SenserInfo>(path);
        EXPECT_NE(s, nullptr) << path;
        // EXPECT does not leave the function, and ASSERT cannot be used in one that returns a
        // value, so null is checked again here and the caller asserts on the result.
        if (s)
            s->onSwitch.Add(
                this, std::function<void(bool)>([this, s](bool on) {
                    // The file is read inside the announcement. A switch that announced first and
                    // saved later would be recorded with null or the old value beside the new one.
                    announced.push_back(
                        {on, Stored(SwitchFile(*s), "Senser." + std::to_string(s->instanceNumber()),
                                    "isEnable")});
                }));
        return s;
    }

    // Starts a fresh run on each call, so the flags it finds are the authored ones or those an
    // earlier run saved.
    AudioVibrationManager* Settings() {
        StartRuntime();
        auto* m = runtime().content().LoadAsset<AudioVibrationManager>(
            "assets/settings/SettingsData.json");
        EXPECT_NE(m, nullptr);
        if (m) {
            m->onSwitchAudio.Add(this, std::function<void(bool)>([this](bool on) {
                                     audio.push_back({on, Stored(kSettingsFile, "SettingsData.json",
                                                                 "enableAudio")});
                                 }));
            m->onSwitchVibration.Add(
                this, std::function<void(bool)>([this](bool on) {
                    vibration.push_back(
                        {on, Stored(kSettingsFile, "SettingsData.json", "enableVibrate")});
                }));
        }
        return m;
    }

    // The flag under `key` in `file`, or null when nothing is stored.
    nlohmann::json Stored(const std::string& file, const std::string& key,
                          const char* field) const {
        // Null stands for a missing file, unreadable JSON, a missing key or a missing field alike.
        if (!data.Exists(file)) return nullptr;
        // With these arguments a syntax error gives a discarded value instead of an exception,
        // which the next line turns into null.
        const auto j = nlohmann::json::parse(data.Read(file), nullptr, false);
        if (j.is_discarded() || !j.contains(key)) return nullptr;
        return j[key].value(field, nlohmann::json());
    }

    struct Heard {
        bool value;
        nlohmann::json storedThen;
        friend bool operator==(const Heard&, const Heard&) = default;
    };
    // These lists are kept across restarts, so a test that looks at one run alone has to clear
    // them itself.
    std::vector<Heard> announced, audio, vibration;
};

TEST_F(SettingsSwitchesTest, ASwitchSavesThenAnnouncesAndIgnoresTheSameValue) {
    enum class Op { SetOff, SetOn, Flip };
    struct Case {
        const char* what;
        std::vector<Op> ops;
        std::vector<Heard> heard;  // each announcement and the file's value then
        // Null means that no file may exist at the end.
        nlohmann::json finallyStored;
    };
    // Each row starts from a switch that is on, with no file yet.
    const Case cases[] = {
        {"off once", {Op::SetOff}, {{false, false}}, false},
        {"off twice: the second does nothing", {Op::SetOff, Op::SetOff}, {{false, false}}, false},
        {"on while on: nothing, not even a file", {Op::SetOn}, {}, nullptr},
        {"a flip, and back", {Op::Flip, Op::Flip}, {{false, false}, {true, true}}, true},
        {"off, then on", {Op::SetOff, Op::SetOn}, {{false, false}, {true, true}}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Done before Switch starts the run, because a file left by the previous row would make
        // the switch start from that row's value and not from on.
        std::filesystem::remove_all(data.path() / "data");
        announced.clear();
        SenserInfo* s = Switch(kSound);
        ASSERT_TRUE(s);
        for (Op op : c.ops) {
            // From on, two flips announce false and then true, and the file already holds the same
            // value each time.
            if (op == Op::Flip)
                s->SwitchEnable();
            else
                s->SetEnable(op == Op::SetOn);
        }
        EXPECT_EQ(announced, c.heard);
        EXPECT_EQ(Stored(SwitchFile(*s), s->GetKey(), "isEnable"), c.finallyStored);
    }
}

TEST_F(SettingsSwitchesTest, ASwitchedOffSettingIsOffAfterARestart) {
    SenserInfo* sound = Switch(kSound);
    ASSERT_TRUE(sound);
    sound->SetEnable(false);
    // Loading the second switch into the same run must add nothing to the one announcement made by
    // the first.
    ASSERT_TRUE(Switch(kVibration, false));
    EXPECT_EQ(announced.size(), 1u);
    announced.clear();

    sound = Switch(kSound);
    ASSERT_TRUE(sound);
    EXPECT_FALSE(sound->isEnable());
    SenserInfo* vibration = Switch(kVibration, false);
    ASSERT_TRUE(vibration);
    EXPECT_TRUE(vibration->isEnable()) << "each switch has a file of its own";

    // The reset is memory only: the next run still finds the switch off.
    sound->ResetData();
    EXPECT_TRUE(sound->isEnable());
    sound = Switch(kSound);
    ASSERT_TRUE(sound);
    EXPECT_FALSE(sound->isEnable());
    EXPECT_TRUE(announced.empty()) << "loading announces nothing";
}

TEST_F(SettingsSwitchesTest, TheSaveKeyBelongsToTheAssetNotToTheRun) {
    SenserInfo* first = Switch(kSound);
    ASSERT_TRUE(first);
    // Kept by value, since the switch is fetched anew from the next run.
    const std::string key = first->GetKey();
    const int number = first->instanceNumber();
    // Other assets loaded first shift every run-time object id.
    StartRuntime();
    ASSERT_TRUE(Switch(kVibration, false));
    SenserInfo* again = Switch(kSound, false);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->GetKey(), key);
    EXPECT_EQ(again->instanceNumber(), number);
    // Different numbers give the two switches different files; with equal ones they would
    // overwrite each other.
    EXPECT_NE(Switch(kVibration, false)->instanceNumber(), number);

    struct Case {
        const char* path;
        int number;  // fixed for good: stored files carry it
    };
    const Case cases[] = {
        {"assets/settings/SoundSwitch.json", 702969060},
        {"assets/settings/VibrationSwitch.json", 788665359},
        // Hashes with the top bit set fold to a non-negative number.
        {"", 2166136261 & 0x7fffffff},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(SenserInfo::InstanceNumberFor(c.path), c.number);
        EXPECT_GE(SenserInfo::InstanceNumberFor(c.path), 0);
    }
    // Ties the key to the asset's path alone: the same path gives the same number in whatever
    // order assets are loaded.
    EXPECT_EQ(key, "Senser." + std::to_string(SenserInfo::InstanceNumberFor(kSound)));
}

TEST_F(SettingsSwitchesTest, SoundAndVibrationFlagsChangeApartAndSurviveARestart) {
    AudioVibrationManager* m = Settings();
    ASSERT_TRUE(m);
    EXPECT_FALSE(data.Exists(kSettingsFile)) << "nothing is written before a change";
    // Two flips end where they began, yet both are changes, so both are saved and announced.
    m->SwitchEnableAudio();
    m->SwitchEnableAudio();
    EXPECT_EQ(audio, (std::vector<Heard>{{false, false}, {true, true}}));
    EXPECT_TRUE(vibration.empty());

    m->SetEnableVibrate(false);
    // Neither this repeated "off" nor the "on" for audio changes a value, so the lists stay at one
    // and two entries.
    m->SetEnableVibrate(false);
    m->SetEnableAudio(true);
    EXPECT_EQ(vibration, (std::vector<Heard>{{false, false}}));
    EXPECT_EQ(audio.size(), 2u) << "a set to the current value announces nothing";
    // Both flags are stored under one key, so saving the vibration flag must carry the audio flag
    // along unchanged.
    EXPECT_EQ(Stored(kSettingsFile, "SettingsData.json", "enableAudio"), true);

    m = Settings();
    ASSERT_TRUE(m);
    EXPECT_TRUE(m->enableAudio());
    EXPECT_FALSE(m->enableVibrate());
    // The reset turns vibration on in memory while the file keeps "off".
    m->ResetData();
    EXPECT_TRUE(m->enableVibrate());
    EXPECT_EQ(Stored(kSettingsFile, "SettingsData.json", "enableVibrate"), false)
        << "a reset is not saved";
}

TEST_F(SettingsSwitchesTest, TheShippedSwitchesAreOnAndApart) {
    // Runs on the shipped assets in place of the ones the fixture writes. Their paths are the two
    // whose numbers are pinned above.
    StartShippedRuntime();
    auto* sound = runtime().content().LoadAsset<SenserInfo>("assets/settings/SoundSwitch.json");
    auto* vibration =
        runtime().content().LoadAsset<SenserInfo>("assets/settings/VibrationSwitch.json");
    ASSERT_TRUE(sound && vibration);
    EXPECT_TRUE(sound->isEnable());
    EXPECT_TRUE(vibration->isEnable());
    EXPECT_NE(sound->GetKey(), vibration->GetKey());
}

}  // namespace

namespace {

// Stands in for what follows a switch (the sound's mute).
class SwitchFollower : public platform::Behaviour {
public:
    // Static because the scene creates the follower and the test has no pointer to it. It also
    // outlives the runtime, so it has to be cleared by hand between runs.
    static inline std::vector<bool> heard;
    void SetEnabled(bool on) { heard.push_back(on); }
};
// The two registrations let the scene file name the type and its method as text, which is how the
// listener below reaches SetEnabled.
GLOOP_REGISTER(SwitchFollower, "test.SwitchFollower");
GLOOP_UI_ACTION_ARG(SwitchFollower, SetEnabled, bool);

TEST_F(SettingsSwitchesTest, AListenerHandsTheStoredValueOnAtStartAndEveryChangeAfter) {
    SwitchFollower::heard.clear();
    content.Write("scenes/S.json", R"({"objects": [
        {"id": "audio", "components": [{"type": "test.SwitchFollower"}]},
        {"id": "listener", "components": [{"type": "engine.senser.SenserListener",
          "_senser": {"asset": "assets/settings/Sound.json"},
          "onSwitch": [{"target": {"ref": "audio", "component": "test.SwitchFollower"},
                        "method": "SetEnabled"}]}]}]})");
    StartRuntime("S");
    auto* sound = runtime().content().LoadAsset<SenserInfo>(kSound);
    ASSERT_TRUE(sound);
    // One value has arrived without any change to the switch: the listener passes on the current
    // state as the scene starts.
    EXPECT_EQ(SwitchFollower::heard, std::vector<bool>{true});
    sound->SetEnable(false);
    // The repeated "off" is no change, so the follower hears of it once.
    sound->SetEnable(false);
    EXPECT_EQ(SwitchFollower::heard, (std::vector<bool>{true, false}));

    // The next run starts muted.
    SwitchFollower::heard.clear();
    // The asset is authored as on, so hearing false first shows that the listener passes on the
    // saved value, with no "on" before it.
    StartRuntime("S");
    EXPECT_EQ(SwitchFollower::heard, std::vector<bool>{false});
    // Stopping the run must not hand on another value.
    StopRuntime();
    EXPECT_EQ(SwitchFollower::heard, std::vector<bool>{false});
}

}  // namespace
