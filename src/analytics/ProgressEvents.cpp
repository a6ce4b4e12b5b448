/*
 * Turns the three level callbacks into EventsLogger::ProgressEvent calls that differ only in
 * status. All go through Send, which builds the shared arguments.
 */
#include "analytics/ProgressEvents.h"

#include <string>

#include "analytics/EventsLogger.h"

namespace apps {

namespace {
// The services only count levels, so every progress report scores 1.
constexpr int kScore = 1;

// With playerLevel 7 and idLevel 3 the logger receives "Level_7", 3 and a score of 1.
void Send(ProgressionStatus status, int playerLevel, int idLevel) {
    EventsLogger::ProgressEvent(status, "Level_" + std::to_string(playerLevel), idLevel, kScore);
}
}  // namespace

void ProgressEvents::OnLevelStarted(int playerLevel, int idLevel) {
    Send(ProgressionStatus::Start, playerLevel, idLevel);
}

void ProgressEvents::OnLevelFieled(int playerLevel, int idLevel) {
    Send(ProgressionStatus::Fail, playerLevel, idLevel);
}

void ProgressEvents::OnLevelCompleted(int playerLevel, int idLevel) {
    Send(ProgressionStatus::Complete, playerLevel, idLevel);
}

}  // namespace apps
