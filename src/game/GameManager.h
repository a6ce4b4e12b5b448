#pragma once
// The level's state (started, won, lost), the time scale while it runs, and
// the endings that record progress and raise the game events.

#include "persistence/IValidate.h"
#include "platform/core/Component.h"

namespace data {
class LevelsData;
}

class GameManager : public platform::Behaviour, public engine::IValidate {
public:
    // The state flags outlive the object and are read by behaviours that
    // hold no reference to it.
    static inline bool isStarted = false;
    static inline bool isWin = false;
    static inline bool isLost = false;
    static bool isFinished() { return isLost || isWin; }
    static bool isPlaying() { return isStarted && !isFinished(); }
    // The time scale that ContinueGame restores.
    static inline float defaultScale = 1;

    data::LevelsData* levelsData() const { return _levelsData.get(); }

    void Awake() override;
    void OnDestroy() override;
    void Initialize();

    void StartGame();
    void MakeWin();
    void MakeLost();
    // Counts a lost level as won; false (and nothing done) unless the level
    // is lost and not skipped yet.
    bool SkipLevel();

    static void PauseGame();
    static void PauseSlow01();
    static void SetTimeScale(float scale);
    static void ContinueGame();

    void Validate(platform::ValidationReport& report) override;
    void Describe(platform::Fields& f) override;

    static void Reset();

private:
    // The shared tail of a win and a skip.
    void RecordWin();

    platform::Ref<data::LevelsData> _levelsData;
};
