#pragma once
// Level progress reports sent by the game state when a level starts, fails
// or is completed. The progression name carries the player's level number,
// the level id the catalogue entry that was played.

namespace apps {

class ProgressEvents {
  public:
    ProgressEvents() = delete;

    static void OnLevelStarted(int playerLevel, int idLevel);
    static void OnLevelFieled(int playerLevel, int idLevel);
    static void OnLevelCompleted(int playerLevel, int idLevel);
};

}  // namespace apps
