// The settings pop-up through the shipped canvas: the menu's button opens
// it, a tap on a toggle writes and saves its switch and moves the switch
// graphic, opening shows what is stored without writing anything; and the
// pop-up growth, in real time, also while the game stands still.

#include <gtest/gtest.h>

#include <string>

#include "MainSceneFixture.h"
#include "persistence/SenserInfo.h"
#include "platform/anim/Animator.h"
#include "platform/core/Time.h"
#include "platform/ui/Toggle.h"
#include "ui/Popup.h"
#include "ui/SettingsView.h"

using namespace platform;
using engine::senser::SenserInfo;

namespace {

// Gives the path of a switch's save file. The asset's instance number is part of the name, so each
// switch has its own file and a test can read or prepare one without going through the view.
std::string SwitchFile(const char* asset) {
    return "data/engine.senser.DataSenser." + std::to_string(SenserInfo::InstanceNumberFor(asset)) +
           ".json";
}
// Both paths are worked out during static initialisation, before any runtime exists, so
// InstanceNumberFor() has to work without a running game.
const std::string kSoundFile = SwitchFile("assets/settings/SoundSwitch.json");
const std::string kVibrationFile = SwitchFile("assets/settings/VibrationSwitch.json");

// Works the pop-up through the pointer, then checks a change in several places that must agree:
// the switch asset, its saved file, the toggle and the animator behind the graphic.
class SettingsViewTest : public ui_test::MainSceneTest {
protected:
    mainui::SettingsView* view() { return Find<mainui::SettingsView>("settings"); }
    bool panelOpen() { return Find("settingsPanel")->activeSelf(); }
    ui::Toggle* toggle(const char* name) { return Find<ui::Toggle>(name); }
    // Reads the animator's parameter, not the pose, which takes some frames to follow.
    bool graphicOn(const char* name) { return Find<Animator>(name)->GetBool("enabled"); }

    // Opens the view and lets the card grow to full size.
    void Open() {
        Click("settingsButton");
        ASSERT_TRUE(panelOpen());
        // Tap() aims at where a toggle is at that moment, and the growing card moves its toggles,
        // so taps wait until it has settled.
        RunSeconds(0.6f);
    }
    // Presses and releases the pointer on a toggle, a frame each.
    void Tap(const char* name) {
        ui::Toggle* t = toggle(name);
        ASSERT_TRUE(t && t->gameObject()->activeInHierarchy()) << name;
        const Vector2 at = t->GetComponent<ui::Graphic>()->screenRect().center();
        for (bool pressed : {true, false}) {
            Pointer::Feed(pressed, at);
            runtime().Frame();
        }
    }
    // The stored switch, or "none" when no file was written.
    std::string Stored(const std::string& file) {
        return data.Exists(file) ? data.Read(file) : "none";
    }
    // Puts one counter on both switches, so a change to the wrong one shows as well. Call it
    // before the action under test, as earlier changes are not counted.
    void CountSwitches() {
        for (SenserInfo* s : {view()->audioInfo(), view()->vibrationInfo()})
            s->onSwitch.Add(this, std::function<void(bool)>([this](bool) { ++switched; }));
    }
    // Counts announcements, not taps: setting a switch to the value it already has must add
    // nothing.
    int switched = 0;
};

TEST_F(SettingsViewTest, ATapOnAToggleSwitchesSavesAndMovesItsGraphic) {
    Start();
    ASSERT_TRUE(view());
    EXPECT_FALSE(panelOpen()) << "the view starts closed";
    Open();
    CountSwitches();
    EXPECT_TRUE(toggle("soundSwitch")->isOn());

    Tap("soundSwitch");
    EXPECT_FALSE(view()->audioInfo()->isEnable());
    EXPECT_FALSE(toggle("soundSwitch")->isOn());
    EXPECT_FALSE(graphicOn("soundSwitch"));
    EXPECT_NE(Stored(kSoundFile).find("false"), std::string::npos) << Stored(kSoundFile);
    EXPECT_EQ(switched, 1);
    EXPECT_TRUE(view()->vibrationInfo()->isEnable()) << "the other switch is left alone";
    // A switch has no file until it is first changed, so "none" shows that the tap on sound did
    // not save both.
    EXPECT_EQ(Stored(kVibrationFile), "none");

    Tap("vibrationSwitch");
    Tap("soundSwitch");
    EXPECT_TRUE(view()->audioInfo()->isEnable());
    EXPECT_FALSE(view()->vibrationInfo()->isEnable());
    EXPECT_TRUE(graphicOn("soundSwitch"));
    EXPECT_FALSE(graphicOn("vibrationSwitch"));
    // Sound off, vibration off, sound on again: one announcement for each change.
    EXPECT_EQ(switched, 3);

    Click("settingsClose");
    EXPECT_FALSE(panelOpen());
    EXPECT_EQ(shown(), "menu");
}

TEST_F(SettingsViewTest, OpeningShowsTheStoredValuesAndWritesNothing) {
    // The key inside the file uses the same instance number as the file's name.
    const std::string off =
        R"({"Senser.)" +
        std::to_string(SenserInfo::InstanceNumberFor("assets/settings/SoundSwitch.json")) +
        R"(": {"isEnable": false}})";
    // Has to be in place before Start(), so that the run finds the switch already off.
    data.Write(kSoundFile, off);
    Start();
    ASSERT_TRUE(view());
    // Added before the view opens, so that an announcement made while the toggles take over the
    // stored values would be counted.
    CountSwitches();
    EXPECT_TRUE(toggle("soundSwitch")->isOn()) << "as authored, before the view opens";
    Open();
    // If the toggle still showed its authored "on" here, the first tap would turn it off and leave
    // the stored value as it was.
    EXPECT_FALSE(toggle("soundSwitch")->isOn());
    EXPECT_FALSE(graphicOn("soundSwitch"));
    EXPECT_TRUE(toggle("vibrationSwitch")->isOn());
    EXPECT_TRUE(graphicOn("vibrationSwitch"));
    EXPECT_EQ(switched, 0);
    EXPECT_EQ(Stored(kSoundFile), off) << "opening saves nothing";
    EXPECT_EQ(Stored(kVibrationFile), "none");

    // Setting what is stored: no save, no announcement, the graphic agrees.
    view()->SwitchAudio(false);
    EXPECT_EQ(switched, 0);
    EXPECT_EQ(Stored(kSoundFile), off);
    EXPECT_FALSE(graphicOn("soundSwitch"));

    // The first tap does what it shows: sound back on.
    Tap("soundSwitch");
    EXPECT_TRUE(view()->audioInfo()->isEnable());
    EXPECT_EQ(switched, 1);
}

TEST_F(SettingsViewTest, ASwitchTurnedOffIsOffAfterARestart) {
    Start();
    Open();
    Tap("soundSwitch");
    ASSERT_FALSE(view()->audioInfo()->isEnable());

    // StartRuntime() is enough for the second run: the scene documents from Start() are still
    // there, and so is the saved switch in the data folder.
    StopRuntime();
    StartRuntime("Main");
    runtime().Frame();
    ASSERT_TRUE(view());
    EXPECT_FALSE(view()->audioInfo()->isEnable());
    EXPECT_TRUE(view()->vibrationInfo()->isEnable());
    Open();
    EXPECT_FALSE(toggle("soundSwitch")->isOn());
    EXPECT_FALSE(graphicOn("soundSwitch"));
    EXPECT_TRUE(toggle("vibrationSwitch")->isOn());
}

TEST_F(SettingsViewTest, TheSwitchGraphicMovesWhileTheGameStandsStill) {
    Start();
    Open();
    // From here on no game time passes, so only an animation that runs on real time can reach the
    // off pose.
    Time::timeScale = 0;
    Tap("soundSwitch");
    RunSeconds(0.5f);
    // The off pose: the "on" knob gone, the "off" knob shown.
    Transform& graphic = Find("soundSwitch")->transform();
    // Searched below the sound toggle, so that a knob of the same name elsewhere is not taken by
    // mistake.
    ASSERT_TRUE(FindUnder(graphic, "knobOn") && FindUnder(graphic, "knobOff"));
    EXPECT_NEAR(FindUnder(graphic, "knobOn")->transform().localScale().x, 0, 1e-4f);
    EXPECT_NEAR(FindUnder(graphic, "knobOff")->transform().localScale().x, 1, 1e-4f);
    // The time scale is static and outlives this scene, so it is put back to normal.
    Time::timeScale = 1;
}

// A bare canvas with one card in place of the main scene, so that the scale after each frame can
// be worked out by hand.
class PopupTest : public ui_test::UiTest {
protected:
    Popup* MakePopup(float startScale, float needScale) {
        ui::Canvas* canvas = MakeCanvas();
        ui::RectTransform* rect = MakeRect("card", canvas->transform(), {540, 960}, {400, 300});
        // Kept off while the fields are set, because the pop-up takes its startScale at the moment
        // it is enabled. With the card already on, it would begin from the default values.
        rect->gameObject()->SetActive(false);
        auto* p = rect->gameObject()->AddComponent<Popup>();
        p->rectTransform = rect;
        p->startScale = startScale;
        p->needScale = needScale;
        rect->gameObject()->SetActive(true);
        return p;
    }
    float scale(const Popup* p) { return p->transform().localScale().x; }
};

TEST_F(PopupTest, GrowsAShareOfTheGapEachRealFrameAndSettles) {
    struct Case {
        const char* what;
        float timeScale;
    };
    // Both cases expect the same numbers, which shows that the growth does not depend on game
    // time.
    const Case cases[] = {
        {"the game running", 1},
        {"the game paused", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Time::timeScale = c.timeScale;
        Popup* p = MakePopup(0.5f, 1);
        EXPECT_FLOAT_EQ(scale(p), 0.5f) << "starts at startScale when enabled";
        runtime().Frame(1.0f / 60);
        // A frame closes ten times its length of the remaining gap, a sixth at 1/60 s: 0.5 + 0.5 /
        // 6 = 0.5833, and in the next frame 0.5833 + 0.4167 / 6 = 0.6528.
        EXPECT_NEAR(scale(p), 0.5833f, 1e-3f);
        EXPECT_NEAR(p->transform().localScale().y, 0.5833f, 1e-3f);
        runtime().Frame(1.0f / 60);
        EXPECT_NEAR(scale(p), 0.6528f, 1e-3f);
        // The gap shrinks to 5/6 each frame and falls from 0.5 to below 0.001 after about 35
        // frames, so 120 are ample.
        for (int i = 0; i < 120; ++i)
            runtime().Frame(1.0f / 60);
        const float settled = scale(p);
        EXPECT_NEAR(settled, 1, 0.001f);
        runtime().Frame(1.0f / 60);
        // Compared exactly: the scale may rest slightly off needScale, but it must no longer
        // creep.
        EXPECT_EQ(scale(p), settled) << "left alone once within 0.001";

        // A long frame closes the whole gap; a new target is followed.
        p->needScale = 0.25f;
        // Ten times 0.2 s would be twice the gap, so the share has to stop at one for the scale to
        // land on 0.25 and not beyond it.
        runtime().Frame(0.2f);
        EXPECT_FLOAT_EQ(scale(p), 0.25f);
        // Enabled again: it grows in again.
        p->gameObject()->SetActive(false);
        p->gameObject()->SetActive(true);
        EXPECT_FLOAT_EQ(scale(p), 0.5f);
        Time::timeScale = 1;
    }
}

TEST_F(PopupTest, WithAnOvershootItSpringsPastItsSizeAndSettlesOnItInRealTime) {
    for (const float timeScale : {1.0f, 0.0f}) {
        SCOPED_TRACE(timeScale);
        Time::timeScale = timeScale;
        Popup* p = MakePopup(0.4f, 1);
        p->overshoot = 1.7f;
        p->springSeconds = 0.5f;
        // MakePopup() enabled the card before the spring was set up, so it is switched off and on
        // to start over with the new values.
        p->gameObject()->SetActive(false);
        p->gameObject()->SetActive(true);
        EXPECT_FLOAT_EQ(scale(p), 0.4f);
        float largest = 0, previous = scale(p);
        int framesGrowing = 0;
        for (int i = 0; i < 30; ++i) {  // the spring's whole half second
            runtime().Frame(1.0f / 60);
            // The swing is a share of the whole gap. With an overshoot of 1.7 the ease peaks near
            // 1.1, so the largest scale is about 0.4 + 0.6 * 1.1 = 1.06.
            largest = std::max(largest, scale(p));
            if (scale(p) > previous) ++framesGrowing;
            previous = scale(p);
        }
        // About 10 % past the target, then back onto it exactly.
        EXPECT_NEAR(largest, 1.06f, 0.02f);
        EXPECT_FLOAT_EQ(scale(p), 1);
        // More than five growing frames rule out a jump straight to the peak.
        EXPECT_GT(framesGrowing, 5);
        runtime().Frame(1.0f / 60);
        EXPECT_FLOAT_EQ(scale(p), 1) << "left alone once there";
        Time::timeScale = 1;
    }
}

TEST(PopupEaseTest, TheBackEaseStartsAndEndsOnItsEndsAndSwingsPastOne) {
    for (const float overshoot : {0.5f, 1.7f, 3.0f}) {
        SCOPED_TRACE(overshoot);
        EXPECT_FLOAT_EQ(Popup::BackEaseOut(0, overshoot), 0);
        EXPECT_FLOAT_EQ(Popup::BackEaseOut(1, overshoot), 1);
        // By the standard back ease-out, time 0.7 gives 1 + 0.063 * overshoot - 0.027. For the
        // smallest overshoot here, 0.5, that is 1.0045, barely past one; below about 0.43 this
        // check would fail.
        EXPECT_GT(Popup::BackEaseOut(0.7f, overshoot), 1);
        // Out of range times hold the ends.
        EXPECT_FLOAT_EQ(Popup::BackEaseOut(-1, overshoot), 0);
        EXPECT_FLOAT_EQ(Popup::BackEaseOut(2, overshoot), 1);
    }
}

}  // namespace
