// The sound layer's share of a frame: the per-frame volume pass and the
// vibration queue with 16 effects playing, the same with the game's sound
// listener on a laser level in play (the hum's distance to every beam), and
// one more effect started while every voice is busy (the oldest gives way).
// Runs on SDL's dummy audio driver, which mixes in real time on its own
// thread as a device does.

#include <benchmark/benchmark.h>

#include <unistd.h>
#include <cstdlib>
#include <filesystem>
#include <memory>

#include "game/GameManager.h"
#include "game/PlayerData.h"
#include "levels/GameSettings.h"
#include "levels/LevelInfoSO.h"
#include "levels/LoaderManager.h"
#include "levels/VerifyLevels.h"
#include "platform/app/Runtime.h"
#include "platform/audio/Audio.h"
#include "platform/audio/Vibration.h"
#include "platform/core/Log.h"
#include "platform/core/StaticState.h"
#include "player/GameCore.h"
#include "sound/SoundBank.h"
#include "sound/SoundFeedback.h"

using namespace platform;

namespace {

// 16 voices busy with the game's own clips, looped so that none ends while timed.
bool SixteenEffectsPlaying() {
    StaticState::ResetAll();
    Log::SetEcho(false);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    Audio::Options options;
    options.voices = 16;
    if (!Audio::Open(options)) return false;
    sound::SoundBank::Prepare();
    Audio::PlayMusic(sound::SoundBank::MenuMusic(), 0.8f);
    for (int i = 0; i < 16; ++i)
        Audio::PlayLoop(sound::SoundBank::Clip(static_cast<sound::Sfx>(i % sound::kSfxCount)), 1);
    return Audio::PlayingEffects() == 16;
}

void BM_SoundFrame_16Effects(benchmark::State& state) {
    if (!SixteenEffectsPlaying()) {
        state.SkipWithError("no dummy audio device");
        return;
    }
    for (auto _ : state) {
        Audio::Update();
        Vibration::Update();
    }
    Audio::Close();
}
BENCHMARK(BM_SoundFrame_16Effects)->Unit(benchmark::kMicrosecond);

// Level 30 in play (a damaging and an activating beam), the character placed.
void BM_SoundFrame_16Effects_LaserLevel(benchmark::State& state) {
    const std::filesystem::path data = std::filesystem::temp_directory_path() /
                                       ("gloop-audio-bench-" + std::to_string(::getpid()));
    {
        if (!SixteenEffectsPlaying()) {
            state.SkipWithError("no dummy audio device");
            return;
        }
        Runtime runtime(Runtime::Options{GLOOP_BENCH_CONTENT_DIR, data, 1, 1.0f / 60, false});
        auto* settings = runtime.content().LoadAsset<GameSettings>("assets/GameSettings.json");
        auto* loader =
            runtime.content().LoadAsset<core::loading::LoaderManager>("assets/LoaderManager.json");
        for (int i = 0; settings && loader && i < loader->totalLevels(); ++i) {
            LevelInfoSO* info = loader->GetLevelInfo(i);
            if (info && info->levelPrefab() &&
                std::filesystem::path(info->levelPrefab()->path()).stem() == "Level30") {
                settings->isTestingMode = true;
                settings->indexTestLevel = i;
            }
        }
        runtime.Start();
        runtime.RunUntil(levels::PlayerPlaced, 600);
        runtime.RunFrames(60);
        if (GameManager* gm = PlayerData::gameManager.get()) gm->StartGame();
        runtime.RunFrames(30);
        auto* feedback = runtime.world().FindObjectOfType<sound::SoundFeedback>();
        if (!feedback) {
            state.SkipWithError("no sound listener in the main scene");
            return;
        }
        for (auto _ : state) {
            feedback->Update();
            Audio::Update();
            Vibration::Update();
        }
        Audio::Close();
    }
    std::filesystem::remove_all(data);
}
BENCHMARK(BM_SoundFrame_16Effects_LaserLevel)->Unit(benchmark::kMicrosecond);

void BM_PlayEffect_AllVoicesBusy(benchmark::State& state) {
    if (!SixteenEffectsPlaying()) {
        state.SkipWithError("no dummy audio device");
        return;
    }
    const SoundClip& coin = sound::SoundBank::Clip(sound::Sfx::Coin);
    for (auto _ : state)
        benchmark::DoNotOptimize(Audio::Play(coin, 1));
    Audio::Close();
}
BENCHMARK(BM_PlayEffect_AllVoicesBusy)->Unit(benchmark::kMicrosecond);

// What the sounds cost the start: every effect, its pitch variants and the
// music, made from nothing.
void BM_SynthesiseEveryClip(benchmark::State& state) {
    for (auto _ : state) {
        for (int i = 0; i < sound::kSfxCount; ++i) {
            const auto sfx = static_cast<sound::Sfx>(i);
            SoundClip clip("clip", sound::Synthesise(sfx),
                           {sound::IsLoop(sfx) ? 1 : sound::SoundBank::kPitchVariants,
                            sound::SoundBank::kPitchSpread});
            benchmark::DoNotOptimize(clip.peak());
        }
        SoundClip music("music", sound::SynthesiseMenuMusic(), {1, 0});
        benchmark::DoNotOptimize(music.peak());
    }
}
BENCHMARK(BM_SynthesiseEveryClip)->Unit(benchmark::kMillisecond);

}  // namespace
