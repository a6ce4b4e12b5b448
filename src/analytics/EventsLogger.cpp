/*
 * Keeps a static stack of sink pointers and sends each report through FanOut, which calls the
 * matching IEvent method on every registered sink, newest first. Registration and clearing bump a
 * version counter that FanOut compares after each call. Nothing here takes a lock, so registering
 * and reporting must not overlap between threads.
 */
#include "analytics/EventsLogger.h"

#include <stdexcept>

#include "analytics/exception/ArgumentNullException.h"
#include "analytics/exception/ArrayHasObjectNullException.h"
#include "platform/core/StaticState.h"

namespace apps {

std::vector<IEvent*> EventsLogger::m_EventLoggers;
std::uint64_t EventsLogger::m_Version = 0;

static platform::StaticReset s_reset{&EventsLogger::Reset};

bool EventsLogger::isHasLoggers() {
    return !m_EventLoggers.empty();
}

int EventsLogger::totalLoggers() {
    return static_cast<int>(m_EventLoggers.size());
}

void EventsLogger::AddEvent(IEvent* eventLogger) {
    if (eventLogger == nullptr) throw exception::ArgumentNullException();
    m_EventLoggers.push_back(eventLogger);
    ++m_Version;
}

void EventsLogger::AddEvents(const std::vector<IEvent*>* eventLoggers) {
    if (eventLoggers == nullptr) throw exception::ArgumentNullException();
    // Elements are checked as they are reached: for a list of A, null, B, A stays registered and B
    // is never pushed.
    for (IEvent* eventLogger : *eventLoggers) {
        if (eventLogger == nullptr) {
            throw exception::ArrayHasObjectNullException("One of objects in array has null value.");
        }
        m_EventLoggers.push_back(eventLogger);
        ++m_Version;
    }
}

void EventsLogger::ClearEvents() {
    m_EventLoggers.clear();
    // Without this bump, a FanOut in progress would go on to index into the emptied vector.
    ++m_Version;
}

void EventsLogger::Reset() {
    ClearEvents();
}

// Calls `call` once per registration, from the back of the vector to the front: with A then B
// registered, B hears the report first. A nested report runs its own full walk and leaves the
// version alone, so the outer walk carries on afterwards.
template <class Call>
void EventsLogger::FanOut(const Call& call) {
    const std::uint64_t version = m_Version;
    // Walk by index from the top: a sink may send another report while we are
    // inside it, and that must not disturb this walk.
    for (std::size_t i = m_EventLoggers.size(); i-- > 0;) {
        call(*m_EventLoggers[i]);
        // Compared before the next index is used, and also after the last sink. The version is
        // used rather than the size because a clear followed by the same number of additions would
        // leave the size unchanged.
        if (m_Version != version) {
            throw std::logic_error(
                "Collection was modified; enumeration operation may not execute.");
        }
    }
}

void EventsLogger::CustomEvent(const std::string& eventName, float value) {
    FanOut([&](IEvent& sink) { sink.CustomEvent(eventName, value); });
}

void EventsLogger::SessionEvent(const std::string& sessionName, SessionStatue statue) {
    FanOut([&](IEvent& sink) { sink.SessionEvent(sessionName, statue); });
}

void EventsLogger::ProgressEvent(ProgressionStatus status, const std::string& progression,
                                 int levelID, int score) {
    FanOut([&](IEvent& sink) { sink.ProgressEvent(status, progression, levelID, score); });
}

void EventsLogger::ErrorEvent(ErrorSeverity severity, const std::string& message) {
    FanOut([&](IEvent& sink) { sink.ErrorEvent(severity, message); });
}

void EventsLogger::IAPEvent(const std::string& productIAPID, float value) {
    FanOut([&](IEvent& sink) { sink.IAPEvent(productIAPID, value); });
}

void EventsLogger::AdEvent(AdType adType, const std::string& placementName) {
    FanOut([&](IEvent& sink) { sink.AdEvent(adType, placementName); });
}

void EventsLogger::AdEvent(AdType adType, const std::string& placementName,
                           const std::string& result) {
    FanOut([&](IEvent& sink) { sink.AdEvent(adType, placementName, result); });
}

}  // namespace apps
