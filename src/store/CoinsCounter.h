#pragma once
// Shows a coin total on a text, counting up to each new total over a short
// time and jumping straight down for removals. Owned by the behaviour that
// hosts its routine (TotalCoinsCountText).

#include "platform/core/Object.h"
#include "platform/core/Routine.h"

namespace platform {
class Behaviour;
class ValidationReport;
}
namespace platform::ui {
class Text;
}

namespace engine {

class CoinsCounter {
public:
    // `host` runs the counting routine; the counter must not outlive it.
    CoinsCounter(platform::Behaviour* host, platform::Ref<platform::ui::Text> text, int totalCoins,
                 float timeFinished, float deltaTimeUpdate);
    virtual ~CoinsCounter() = default;

    // Shows `totalCoins`: counts up to it when amount >= 0, jumps to it when
    // amount < 0. Always true.
    virtual bool UpdateCount(int totalCoins, int amount);
    // Stops a count under way, leaving the value shown so far.
    void Stop();

    // The content check of a readout's counting timings: each is brought
    // into its range (0.1 to 10 s for the whole count, 0.03 to 0.4 s a
    // step) and reported under its field name when it had to be.
    static void KeepTimingsInRange(platform::ValidationReport& report, float& timeCounting,
                                   float& stepSeconds);

    bool isCounting() const { return isCounting_; }
    // The value on the text right now.
    int shown() const { return _totalCoins; }

    int nextTarget = 0;
    int step = 0;
    // Steps in real seconds instead of game seconds: for a count on a panel
    // that must not stand still while the game's time does.
    bool realTime = false;

protected:
    virtual platform::Routine UpdateEvery();

private:
    void Show(int value);

    platform::Behaviour* host_;
    platform::Ref<platform::ui::Text> _text;
    int _totalCoins;
    float _timeFinished;
    float _deltaTimeUpdate;
    bool isCounting_ = false;
    platform::RoutineHandle routine_;
};

}  // namespace engine
