#pragma once
// Fans every analytics report out to all registered sinks, so the game can
// report without knowing which back ends are present. The bootstrap registers
// the sinks once at start-up; events sent before that reach nobody.

#include <cstdint>
#include <string>
#include <vector>

#include "analytics/AnalyticsTypes.h"
#include "analytics/IEvent.h"

namespace apps {

class EventsLogger {
  public:
    EventsLogger() = delete;

    static bool isHasLoggers();
    static int totalLoggers();

    // Sinks are not owned: the bootstrap keeps them alive for the whole run.
    // A sink may be registered more than once and then hears each event once
    // per registration. Throws ArgumentNullException for a null sink.
    static void AddEvent(IEvent* eventLogger);
    // Pushes the sinks in list order. A null list throws ArgumentNullException;
    // a null element throws ArrayHasObjectNullException, keeping the sinks
    // pushed before it.
    static void AddEvents(const std::vector<IEvent*>* eventLoggers);
    static void ClearEvents();

    // Each report goes to the most recently registered sink first. A sink
    // that throws stops the walk and its exception reaches the caller. Adding
    // or clearing sinks from inside a sink is not supported: the running
    // report then throws std::logic_error.
    static void CustomEvent(const std::string& eventName, float value);
    static void SessionEvent(const std::string& sessionName, SessionStatue statue);
    static void ProgressEvent(ProgressionStatus status, const std::string& progression, int levelID,
                              int score);
    static void ErrorEvent(ErrorSeverity severity, const std::string& message);
    static void IAPEvent(const std::string& productIAPID, float value);
    static void AdEvent(AdType adType, const std::string& placementName);
    static void AdEvent(AdType adType, const std::string& placementName, const std::string& result);

    // Empties the registry; registered with the static-state reset for tests.
    static void Reset();

  private:
    template <class Call>
    static void FanOut(const Call& call);

    // Used as a stack: the back is the most recent registration.
    static std::vector<IEvent*> m_EventLoggers;
    // Bumped on every change of the registry, so a report in progress can
    // tell that a sink changed it under its feet.
    static std::uint64_t m_Version;
};

}  // namespace apps
