// Callback lists: order, removal of the most recently added equal callback,
// and invoking over a copy.

#include <gtest/gtest.h>

#include "platform/core/Event.h"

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

}  // namespace
