// Callback lists: order, removal of the most recently added equal callback,
// invoking over a copy, and callbacks that throw.

#include <gtest/gtest.h>

#include <stdexcept>

#include "platform/core/Event.h"
#include "platform/core/Log.h"

using platform::Event;

namespace {

std::vector<std::string> g_calls;

struct Listener {
    std::string name;
    void On(int v) { g_calls.push_back(name + std::to_string(v)); }
    void Other(int v) { g_calls.push_back(name + "other" + std::to_string(v)); }
};

void Free(int v) { g_calls.push_back("free" + std::to_string(v)); }

class EventTest : public ::testing::Test {
protected:
    void SetUp() override { g_calls.clear(); }
};

TEST_F(EventTest, CallsInSubscriptionOrderAndRemovesTheLatestEqualCallback) {
    Event<int> e;
    Listener a{"a"}, b{"b"};
    e.Add(&a, &Listener::On);
    e.Add(&Free);
    e.Add(&b, &Listener::On);
    e.Add(&a, &Listener::On);
    e.Add(&a, &Listener::Other);
    e.Invoke(1);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"a1", "free1", "b1", "a1", "aother1"}));

    g_calls.clear();
    e.Remove(&a, &Listener::On);  // the second a.On goes
    e.Remove(&Free);
    e.Remove(&Free);  // nothing left to remove: harmless
    e.Invoke(2);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"a2", "b2", "aother2"}));
    EXPECT_EQ(e.count(), 3u);
}

TEST_F(EventTest, EmptyEventDoesNothingAndInvokeUsesACopy) {
    Event<int> e;
    e.Invoke(1);
    EXPECT_TRUE(g_calls.empty());

    Listener a{"a"};
    Event<int>* self = &e;
    e.Add(&e, std::function<void(int)>([&](int v) {
        g_calls.push_back("first" + std::to_string(v));
        self->Add(&a, &Listener::On);  // joins from the next invoke on
    }));
    e.Invoke(1);
    EXPECT_EQ(g_calls, std::vector<std::string>{"first1"});
    e.RemoveAll(&e);
    g_calls.clear();
    e.Invoke(2);
    EXPECT_EQ(g_calls, std::vector<std::string>{"a2"});
}

// An engine object whose callback fails, like an analytics sink that cannot write.
struct Sink : platform::Object {
    Sink() { name = "sink"; }
    void On(int) { throw std::runtime_error("the sink is full"); }
};

void FreeThatThrows(int) {
    throw std::runtime_error("the sink is full");
}

TEST_F(EventTest, AThrowingCallbackIsLoggedAndTheOthersStillRun) {
    struct Case {
        const char* kind;
        void (*subscribe)(Event<int>&, Sink&);
        std::string line;
    };
    const Case cases[] = {
        // Callbacks with an engine object are logged under its name and type.
        {"method", [](Event<int>& e, Sink& s) { e.Add(&s, &Sink::On); },
         "sink: Sink event callback threw: the sink is full"},
        {"owned callable",
         [](Event<int>& e, Sink& s) {
             e.Add(&s, std::function<void(int)>([&s](int v) { s.On(v); }));
         },
         "sink: Sink event callback threw: the sink is full"},
        // A free function has no object to name.
        {"free function", [](Event<int>& e, Sink&) { e.Add(&FreeThatThrows); },
         "An event callback threw: the sink is full"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        platform::Log::Capture log;
        g_calls.clear();
        Event<int> e;
        Listener a{"a"}, b{"b"};
        Sink sink;
        e.Add(&a, &Listener::On);
        c.subscribe(e, sink);
        e.Add(&b, &Listener::On);

        e.Invoke(1);
        e.Invoke(2);
        EXPECT_EQ(g_calls, (std::vector<std::string>{"a1", "b1", "a2", "b2"}));
        EXPECT_EQ(log.Errors(), (std::vector<std::string>{c.line, c.line}));
    }
}

}  // namespace
