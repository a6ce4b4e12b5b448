// The example behaviours in the shipped examples scene: the coin wallet on
// win and loss, the cube between the win and lost points, the lose view
// added once however often the level is lost, scene loads by build index,
// and the three state rows.

#include <gtest/gtest.h>

#include "cameras/VirtualCamerasManager.h"
#include "examples/AddCoinsExample.h"
#include "examples/DragingExample.h"
#include "examples/ExampleScript.h"
#include "examples/ScreenShowExample.h"
#include "examples/SwitchCamerasExample.h"
#include "examples/WinLostLogicExample.h"
#include "game/GameDelegate.h"
#include "game/GameManager.h"
#include "levels/VerifyLevels.h"
#include "platform/core/Screen.h"
#include "platform/core/World.h"
#include "platform/input/ScriptedPointer.h"
#include "platform/scene/SceneManager.h"
#include "store/CoinsData.h"
#include "support/TestSupport.h"

namespace {

using platform::World;

class ExamplesSceneTest : public testing_support::RuntimeTest {
protected:
    void SetUp() override { StartShippedRuntime("Examples").RunFrames(2); }
    // A function that returns a value cannot use ASSERT, so a missing object is noted as a failure
    // and null is returned. Callers must check the pointer before they use it.
    template <class T>
    static T* Find() {
        T* found = World::Get().FindObjectOfType<T>();
        EXPECT_NE(found, nullptr);
        return found;
    }
};

TEST_F(ExamplesSceneTest, TheWalletFollowsWinsAndLosses) {
    auto* example = Find<examples::AddCoinsExample>();
    ASSERT_TRUE(example && example->coinsData);
    engine::coin::CoinsData& coins = *example->coinsData;
    struct Case {
        const char* what;
        int before;
        // A plain function pointer is enough, since the lambdas in the table capture nothing.
        void (*event)();
        int after;
    };
    const Case cases[] = {
        {"a win pays 1000", 0, [] { GameDelegate::InvokeOnWin(); }, 1000},
        {"a loss takes 500", 700, [] { GameDelegate::InvokeOnLose(); }, 200},
        // The wallet refuses to go below nothing.
        {"a loss with too few coins takes none", 300, [] { GameDelegate::InvokeOnLose(); }, 300},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Taking out the whole balance first makes each row start from its own number, whatever
        // the row before left. With 700 put in, a loss leaves 200; with 300 it would need 500, so
        // the 300 stay.
        coins.RemoveCoins(coins.totalCoins());
        coins.AddCoins(c.before);
        c.event();
        EXPECT_EQ(coins.totalCoins(), c.after);
    }
    // Disabled: the events no longer reach it.
    example->SetEnabled(false);
    // The balance is read after disabling, so the check does not depend on which row ran last.
    const int held = coins.totalCoins();
    GameDelegate::InvokeOnWin();
    EXPECT_EQ(coins.totalCoins(), held);
}

TEST_F(ExamplesSceneTest, TheCubeWinsOrLosesByItsDistanceOnlyInPlay) {
    auto* logic = Find<examples::WinLostLogicExample>();
    ASSERT_TRUE(logic && logic->_cube && logic->_winPoint && logic->_lostPoint);
    struct Case {
        const char* what;
        bool play;
        platform::Vector3 offsetFromWin;  // the cube, from the win point
        bool win, lost;
    };
    // Added to the win point's position in the loop, this offset lands the cube exactly on the
    // lost point, so the table need not know where the scene puts either.
    const platform::Vector3 toLost = logic->_lostPoint->position() - logic->_winPoint->position();
    // The second and third rows close in on the reach from both sides: 2.9 from the win point
    // still wins, while 3.2 away does nothing.
    const Case cases[] = {
        {"at the win point", true, {0, 0, 0}, true, false},
        {"just inside the reach", true, {2.9f, 0, 0}, true, false},
        {"just outside both", true, {0, -3.2f, 0}, false, false},
        {"at the lost point", true, toLost, false, true},
        {"not started: nothing", false, {0, 0, 0}, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The flags are static, so without the reset a win in one row would still be set in the
        // next. It also leaves the level unstarted for the row that does not press play.
        GameManager::Reset();
        if (c.play) {
            ASSERT_TRUE(levels::ClickButton(runtime(), "playButton"));
        }
        logic->_cube->SetPosition(logic->_winPoint->position() + c.offsetFromWin);
        // The distance is checked as the frame runs, not when the cube is moved, so the flags are
        // read only after one.
        runtime().RunFrames(1);
        EXPECT_EQ(GameManager::isWin, c.win);
        EXPECT_EQ(GameManager::isLost, c.lost);
    }
}

TEST_F(ExamplesSceneTest, TheCubeShowsWhileDraggedAndFollowsThePointerOnThePlane) {
    auto* drag = Find<examples::DragingExample>();
    ASSERT_TRUE(drag && drag->_cube);
    platform::SceneObject& cube = *drag->_cube;
    ASSERT_FALSE(cube.activeSelf());
    // The pointer positions below are in pixels, so the screen size is set to keep them at the
    // same place in the view.
    platform::Screen::width = 540;
    platform::Screen::height = 960;
    platform::ScriptedPointer pointer;
    pointer.Attach(runtime());
    // Above the buttons (screen y counts from the bottom), where the canvas
    // does not take the pointer.
    pointer.Press(0, {200, 700}).Move(1, {230, 700}).Move(2, {260, 750}).Move(3, {320, 800});
    // The script has steps 0 to 4 and the test runs five frames, one for each: the press, three
    // moves and the release.
    pointer.Release(4, {320, 800});
    runtime().Frame();
    EXPECT_FALSE(cube.activeSelf()) << "a press alone is no drag";
    runtime().Frame();
    runtime().Frame();
    ASSERT_TRUE(cube.activeSelf());
    // Taken after the move to screen height 750; the second position follows the move to 800, so
    // the two differ by a known upward step.
    const platform::Vector3 first = cube.transform().position();
    EXPECT_NEAR(first.z, 0, 1e-3) << "on the working plane";
    runtime().Frame();
    const platform::Vector3 second = cube.transform().position();
    EXPECT_GT(second.y, first.y) << "up the screen is up the plane";
    EXPECT_NEAR(second.z, 0, 1e-3);
    runtime().Frame();
    EXPECT_FALSE(cube.activeSelf()) << "hidden at the release";
    // The pointer is a local attached to a runtime that outlives this body, so it is detached
    // before it goes out of scope.
    pointer.Detach();
}

TEST_F(ExamplesSceneTest, ValidateFindsTheGameManager) {
    auto* logic = Find<examples::WinLostLogicExample>();
    ASSERT_NE(logic, nullptr);
    // The scene has the reference filled in, so it is emptied first; otherwise the check would
    // pass even if Validate did nothing.
    logic->_gameManager = nullptr;
    platform::ValidationReport report;
    logic->Validate(report);
    EXPECT_EQ(logic->_gameManager.get(), World::Get().FindObjectOfType<GameManager>());
}

TEST_F(ExamplesSceneTest, EveryLossSwitchesToTheLoseViewAddedOnce) {
    auto* example = Find<examples::SwitchCamerasExample>();
    ASSERT_TRUE(example && example->virtualCamerasManager);
    engine::camera::VirtualCamerasManager& views = *example->virtualCamerasManager;
    // The count is taken before the first loss. The first loss brings it to one more, and the
    // second and third must leave it there while still showing the lose view.
    const size_t before = views.camerasViews().size();
    for (int loss = 1; loss <= 3; ++loss) {
        SCOPED_TRACE(loss);
        GameDelegate::InvokeOnLose();
        EXPECT_EQ(views.camerasViews().size(), before + 1);
        ASSERT_TRUE(views.GetCurrentCameraView());
        EXPECT_EQ(views.GetCurrentCameraView()->tag(), "Lose");
    }
    // A start must also move away from the added view, so a lost level does not keep its camera
    // into the next play.
    GameDelegate::InvokeOnStart();
    ASSERT_TRUE(views.GetCurrentCameraView());
    EXPECT_EQ(views.GetCurrentCameraView()->tag(), "OnStart");
}

TEST_F(ExamplesSceneTest, LoadSceneTakesOnlyAnIndexInTheBuild) {
    auto* script = Find<examples::ExampleScript>();
    ASSERT_NE(script, nullptr);
    struct Case {
        int index;
        bool loads;
    };
    // The build: Loading, Main, Examples.
    const Case cases[] = {{-1, false}, {3, false}, {1, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "index " << c.index);
        // Cleared for each row, or the message from a refused index would still be found when the
        // good one loads.
        log.Clear();
        EXPECT_EQ(script->LoadScene(c.index), c.loads);
        EXPECT_EQ(log.Contains("no scene with build index", true), !c.loads);
    }
    // The load has been accepted but the scene changes over the following frames, so the name is
    // read after them.
    runtime().RunFrames(2);
    EXPECT_EQ(platform::Scenes::ActiveName(), "Main");
}

TEST_F(ExamplesSceneTest, TheRowsShowTheGameFlags) {
    GameManager::Reset();
    EXPECT_EQ(examples::ScreenShowExample::Row(0), "Level playing: False");
    ASSERT_TRUE(levels::ClickButton(runtime(), "playButton"));
    EXPECT_EQ(examples::ScreenShowExample::Row(0), "Level playing: True");
    EXPECT_EQ(examples::ScreenShowExample::Row(1), "Level lost: False");
    // Setting the flag directly, with the level still started, shows that playing means started
    // and not yet finished: the first row turns False although nothing stopped the level.
    GameManager::isLost = true;
    EXPECT_EQ(examples::ScreenShowExample::Row(0), "Level playing: False");
    EXPECT_EQ(examples::ScreenShowExample::Row(1), "Level lost: True");
    EXPECT_EQ(examples::ScreenShowExample::Row(2), "Level win: False");
}

}  // namespace
