// The shipped game heard: the first level played from the menu by its own
// solution on the dummy device plays the click, the balls' sounds and the
// win, over the music, and never clips.

#include <algorithm>
#include <set>
#include <string>

#include "game/GameManager.h"
#include "game/PlayerData.h"
#include "levels/SolutionPlayer.h"
#include "levels/VerifyLevels.h"
#include "persistence/SenserInfo.h"
#include "platform/audio/Audio.h"
#include "platform/audio/SoundClip.h"
#include "platform/audio/Vibration.h"
#include "player/GameCore.h"
#include "support/AudioSupport.h"

using namespace platform;

namespace {

class SoundInPlayTest : public testing_support::RuntimeTest {
protected:
    testing_support::ScopedEnv driver_{"SDL_AUDIODRIVER", "dummy"};
};

TEST_F(SoundInPlayTest, TheFirstLevelPlayedToItsWinIsHeard) {
    ASSERT_TRUE(Audio::Open());
    Runtime& rt = StartShippedRuntime();
    ASSERT_TRUE(rt.Start());
    std::set<std::string> heard;
    int peak = 0;
    Audio::SetTap([&peak](const int16_t* s, int n) {
        // The mixer's thread; the test reads it only after the tap is removed.
        for (int i = 0; i < n; ++i)
            peak = std::max(peak, std::abs(static_cast<int>(s[i])));
    });
    // Every clip lasts several frames: looking once a frame hears each one.
    const auto listen = [&] {
        for (const SoundClip* clip : Audio::PlayingClips())
            heard.insert(clip->name());
        return false;
    };
    ASSERT_TRUE(rt.RunUntil(
        [&] {
            listen();
            const GameCore* core = PlayerData::gameCore.get();
            return core && !core->balls().empty() && !PlayerData::switchingLevel;
        },
        1200));
    rt.RunFrames(90);
    EXPECT_TRUE(Audio::MusicPlaying());
    const float menuMusic = Audio::musicVolume();
    ASSERT_TRUE(levels::ClickButton(rt, "startButton"));
    ASSERT_TRUE(GameManager::isStarted);
    EXPECT_LT(Audio::musicVolume(), menuMusic);

    std::string error;
    const Json* doc = rt.content().Document("solutions/Level01.json", error);
    ASSERT_NE(doc, nullptr) << error;
    std::vector<std::string> problems;
    SolutionPlayer player(SolutionPlayer::Parse(*doc, problems));
    ASSERT_TRUE(problems.empty());
    player.Attach(rt);
    rt.RunUntil(
        [&] {
            listen();
            return player.finished() || player.failed();
        },
        3600);
    ASSERT_FALSE(player.failed()) << player.error();
    rt.RunUntil(listen, 30);
    Audio::SetTap({});

    EXPECT_TRUE(GameManager::isWin);
    for (const char* clip : {"ui-click", "ball-picked", "ball-sticked", "win"})
        EXPECT_TRUE(heard.count(clip)) << clip;
    EXPECT_LT(peak, 32767);
    // The music plays on under the win panel.
    EXPECT_GT(testing_support::ListenToMix(0.1f).peak, 0);
}

TEST_F(SoundInPlayTest, TheSettingsSwitchesMuteAndStillAfterARestart) {
    // The shipped scene's listeners tie the switches to the sound and the
    // vibration, at once and again when the game starts from the save.
    const auto switches = [](Runtime& rt) {
        return std::pair{
            rt.content().LoadAsset<engine::senser::SenserInfo>("assets/settings/SoundSwitch.json"),
            rt.content().LoadAsset<engine::senser::SenserInfo>(
                "assets/settings/VibrationSwitch.json")};
    };
    Runtime& rt = StartShippedRuntime();
    ASSERT_TRUE(rt.Start());
    rt.RunFrames(2);
    auto [sound, vibration] = switches(rt);
    ASSERT_TRUE(sound && vibration);
    EXPECT_FALSE(Audio::muted());
    sound->SetEnable(false);
    vibration->SetEnable(false);
    EXPECT_TRUE(Audio::muted());
    EXPECT_FALSE(Vibration::enabled());

    StopRuntime();
    Runtime& again = StartShippedRuntime();
    ASSERT_TRUE(again.Start());
    again.RunFrames(2);
    EXPECT_TRUE(Audio::muted());
    EXPECT_FALSE(Vibration::enabled());
    auto [sound2, vibration2] = switches(again);
    ASSERT_TRUE(sound2 && vibration2);
    sound2->SetEnable(true);
    EXPECT_FALSE(Audio::muted());
    EXPECT_FALSE(Vibration::enabled()) << "each switch follows its own";
}

}  // namespace
