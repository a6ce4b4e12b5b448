// Timed routines and delayed calls: when each wait ends, under time scale 0
// and in real time, and when routines stop.

#include "platform/core/Time.h"
#include "support/TestSupport.h"

using namespace platform;

namespace {

// A behaviour whose routines write what they reached.
struct Script : Behaviour {
    // Kept in the order reached, so a test that compares the whole vector checks order and count
    // together.
    std::vector<std::string> steps;
    void Step(const std::string& s) { steps.push_back(s); }
};

class RoutineTest : public testing_support::RuntimeTest {
protected:
    // The runtime has to be started first, because the world that the script object is spawned in
    // belongs to it.
    void SetUp() override {
        StartRuntime();
        script = runtime().world().Spawn("script")->AddComponent<Script>();
    }
    Script* script = nullptr;
};

// Each Step marks the segment after one wait, so the list shows how far the routine got. "begin"
// stands before the first co_await and needs no frame.
Routine Waits(Script* s) {
    s->Step("begin");
    co_await NextFrame{};
    s->Step("frame");
    co_await NextFixedStep{};
    s->Step("fixed");
    co_await EndOfFrame{};
    s->Step("end");
}

TEST_F(RoutineTest, FirstSegmentRunsAtOnceThenEachWaitInItsPhase) {
    script->StartRoutine(Waits(script));
    // No frame has run yet: StartRoutine itself carries the routine up to its first wait.
    EXPECT_EQ(script->steps, std::vector<std::string>{"begin"});
    runtime().Frame();
    EXPECT_EQ(script->steps, (std::vector<std::string>{"begin", "frame"}));
    // The fixed step and the end of that same frame.
    runtime().RunFrames(2);
    // The check comes after both frames, so it doesn't depend on which of the two holds the fixed
    // step.
    EXPECT_EQ(script->steps, (std::vector<std::string>{"begin", "frame", "fixed", "end"}));
}

Routine WaitScaled(Script* s, float t) {
    co_await Seconds{t};
    s->Step("scaled");
}
Routine WaitReal(Script* s, float t) {
    co_await RealSeconds{t};
    s->Step("real");
}

// Both routines wait 0.1 s, but only the real one may end while the scale is 0. The scaled one
// must then finish once time moves again, so it was held and not lost.
TEST_F(RoutineTest, ScaledWaitsStandStillAtTimeScaleZeroRealWaitsDoNot) {
    Time::timeScale = 0;
    script->StartRoutine(WaitScaled(script, 0.1f));
    script->StartRoutine(WaitReal(script, 0.1f));
    runtime().RunFrames(30);  // half a second
    EXPECT_EQ(script->steps, std::vector<std::string>{"real"});
    // Fixed steps follow scaled time too: 30 frames that add no scaled time give no step.
    EXPECT_EQ(Time::fixedStepCount, 0);
    Time::timeScale = 1;
    // Seven frames are about 0.117 s, just past the wait. Six would be 0.1 s on the nose, where
    // float rounding could decide the result.
    runtime().RunFrames(7);
    EXPECT_EQ(script->steps, (std::vector<std::string>{"real", "scaled"}));
}

TEST_F(RoutineTest, ScaledWaitEndsAfterItsTime) {
    script->StartRoutine(WaitScaled(script, 0.25f));
    runtime().RunFrames(14);  // 0.233 s
    EXPECT_TRUE(script->steps.empty());
    // Sixteen frames make about 0.267 s. The fifteenth falls on 0.25 s exactly, so the test looks
    // only on either side of it.
    runtime().RunFrames(2);
    EXPECT_EQ(script->steps, std::vector<std::string>{"scaled"});
}

Routine Inner(Script* s) {
    s->Step("inner begin");
    co_await NextFrame{};
    co_await NextFrame{};
    s->Step("inner end");
}
// StartRoutine runs Inner up to its first wait before co_await suspends Outer, which is why "inner
// begin" is there before any frame.
Routine Outer(Script* s) {
    s->Step("outer begin");
    co_await s->StartRoutine(Inner(s));
    s->Step("outer end");
}

TEST_F(RoutineTest, AwaitingAnotherRoutineGoesOnWhenItEnds) {
    script->StartRoutine(Outer(script));
    EXPECT_EQ(script->steps, (std::vector<std::string>{"outer begin", "inner begin"}));
    // This frame ends only the first of Inner's two waits, so neither routine has a new step to
    // write.
    runtime().Frame();
    EXPECT_EQ(script->steps.size(), 2u);
    // Inner ends here and Outer goes on within the same frame, without a frame lost between them.
    runtime().Frame();
    EXPECT_EQ(script->steps, (std::vector<std::string>{"outer begin", "inner begin", "inner end", "outer end"}));
}

// The wait comes before the step, so starting it writes nothing and the number of ticks equals the
// number of frames run.
Routine Forever(Script* s) {
    while (true) {
        co_await NextFrame{};
        s->Step("tick");
    }
}

TEST_F(RoutineTest, StopAllAndDeactivationEndRoutines) {
    script->StartRoutine(Forever(script));
    runtime().RunFrames(2);
    EXPECT_EQ(script->steps.size(), 2u);
    script->StopAllRoutines();
    runtime().RunFrames(2);
    EXPECT_EQ(script->steps.size(), 2u);

    // A new routine can be started after StopAllRoutines; its one tick brings the count from 2 to
    // 3.
    script->StartRoutine(Forever(script));
    runtime().Frame();
    EXPECT_EQ(script->steps.size(), 3u);
    // No frame runs between the two calls, so switching off alone must end the routine. Switching
    // back on doesn't revive it.
    script->gameObject()->SetActive(false);
    script->gameObject()->SetActive(true);
    runtime().RunFrames(2);
    EXPECT_EQ(script->steps.size(), 3u);
    // A count of zero tells an ended routine from one that is merely paused and still held by the
    // world.
    EXPECT_EQ(runtime().world().routines().count(), 0u);
}

TEST_F(RoutineTest, RoutinesDieWithTheirBehaviourAndRefuseInactiveObjects) {
    script->StartRoutine(Forever(script));
    // The behaviour goes with its object, so from here on the test asks the world for its routine
    // count and no longer touches script.
    runtime().world().Destroy(script->gameObject());
    runtime().Frame();
    EXPECT_EQ(runtime().world().routines().count(), 0u);

    auto* idle = runtime().world().Spawn("idle")->AddComponent<Script>();
    idle->gameObject()->SetActive(false);
    // The refusal shows in two ways: the returned handle isn't running, and an error is logged.
    EXPECT_FALSE(idle->StartRoutine(Forever(idle)).IsRunning());
    EXPECT_FALSE(log.Errors().empty());
}

// The stop comes while this routine is itself executing, inside StartRoutine. Its coroutine frame
// must outlive that call, because control returns here and goes on to the co_await.
Routine StopsItself(Script* s) {
    s->Step("a");
    s->StopAllRoutines();
    co_await NextFrame{};
    s->Step("never");
}

TEST_F(RoutineTest, ARoutineMayStopItself) {
    script->StartRoutine(StopsItself(script));
    runtime().RunFrames(2);
    EXPECT_EQ(script->steps, std::vector<std::string>{"a"});
}

// The wait puts the throw inside a later Frame() instead of the StartRoutine call, so it is the
// frame loop that has to catch it.
Routine Throws(Script*) {
    co_await NextFrame{};
    throw std::runtime_error("boom");
}

TEST_F(RoutineTest, AFailingRoutineIsLoggedAndEnds) {
    script->StartRoutine(Throws(script));
    runtime().Frame();
    EXPECT_TRUE(log.Contains("boom", true));
    EXPECT_EQ(runtime().world().routines().count(), 0u);
}

TEST_F(RoutineTest, DelayedCallsRunOnceWhenDueAndCanBeCancelled) {
    // Late is registered before Early but is due after it, so the expected order comes from the
    // due times and not from the order of the calls.
    script->Invoke("Late", 0.1f, [&] { script->Step("late"); });
    script->Invoke("Early", 0.05f, [&] { script->Step("early"); });
    script->Invoke("Cancelled", 0.05f, [&] { script->Step("cancelled"); });
    script->CancelInvoke("Cancelled");
    EXPECT_TRUE(script->IsInvoking("Late"));
    // Ten frames are about 0.167 s, over three times Early's delay. A call that repeated would
    // show up as a second "early".
    runtime().RunFrames(10);
    EXPECT_EQ(script->steps, (std::vector<std::string>{"early", "late"}));
    EXPECT_FALSE(script->IsInvoking("Late"));

    script->Invoke("A", 0.05f, [&] { script->Step("a"); });
    script->Invoke("B", 0.05f, [&] { script->Step("b"); });
    // Without a name every pending call is dropped, so the two steps from before stay the only
    // ones.
    script->CancelInvoke();
    runtime().RunFrames(10);
    EXPECT_EQ(script->steps.size(), 2u);
}

TEST_F(RoutineTest, DelayedCallsWaitForScaledTime) {
    Time::timeScale = 0;
    script->Invoke("Later", 0.05f, [&] { script->Step("later"); });
    // A third of a second of real time passes, far more than the delay, yet none of it counts at
    // scale 0.
    runtime().RunFrames(20);
    EXPECT_TRUE(script->steps.empty());
    Time::timeScale = 1;
    // Four frames are about 0.067 s of scaled time, just over the 0.05 s asked for.
    runtime().RunFrames(4);
    EXPECT_EQ(script->steps, std::vector<std::string>{"later"});
}

}  // namespace
