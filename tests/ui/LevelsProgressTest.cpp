// The menu's level strip in the shipped canvas: the block of five cells that
// holds the player's level, passed and current marks, and the bar's fill.

#include <gtest/gtest.h>

#include "MainSceneFixture.h"
#include "platform/ui/Image.h"
#include "ui/LevelInfoUI.h"
#include "ui/LevelsProgress.h"

using namespace platform;
using core::ui::LevelInfoUI;

namespace {

// Tests on the level strip in a running main scene. Cells() reads the hierarchy afresh at each
// call, so a test sees the cells as they stand after a restart or a panel switch.
class LevelsProgressTest : public ui_test::MainSceneTest {
protected:
    // Entries come in child order, and a child without a LevelInfoUI gives a null entry, so
    // callers check both the count and each pointer. A missing strip fails the test and gives an
    // empty list.
    std::vector<LevelInfoUI*> Cells() {
        std::vector<LevelInfoUI*> cells;
        SceneObject* row = Find("stripCells");
        if (!row) {
            ADD_FAILURE() << "no level strip; errors: " << testing::PrintToString(log.Errors());
            return cells;
        }
        for (Transform* t : row->transform().children())
            cells.push_back(t->gameObject()->GetComponent<LevelInfoUI>());
        return cells;
    }
};

TEST_F(LevelsProgressTest, CellsMarksAndFillForThePlayerLevel) {
    struct Case {
        int playerLevel;
        int first;
        float fill;
    };
    // A block starts at ((level - 1) / 5) * 5 + 1, and the fill ends in the middle of the current
    // cell. Level 13 is the third cell of 11 to 15, so the fill is 2.5 / 5 = 0.5; level 5 is still
    // in the first block, with 4.5 / 5 = 0.9, and 6 opens the next.
    const Case cases[] = {{1, 1, 0.1f}, {5, 1, 0.9f}, {6, 6, 0.1f}, {13, 11, 0.5f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.playerLevel);
        StopRuntime();
        StaticState::ResetAll();
        Start({.playerLevel = c.playerLevel});
        const std::vector<LevelInfoUI*> cells = Cells();
        ASSERT_EQ(cells.size(), 5u);
        for (int i = 0; i < 5; ++i) {
            const int number = c.first + i;
            SCOPED_TRACE(number);
            ASSERT_TRUE(cells[i]);
            EXPECT_EQ(cells[i]->levelText->text, std::to_string(number));
            EXPECT_EQ(cells[i]->previousObject->activeSelf(), number < c.playerLevel);
            EXPECT_EQ(cells[i]->currentObject->activeSelf(), number == c.playerLevel);
            // The strip leaves the "ahead" mark as the template has it.
            EXPECT_TRUE(cells[i]->nextObject->activeSelf());
        }
        EXPECT_NEAR(Find<ui::Image>("stripFill")->fillAmount, c.fill, 1e-5f);
        // Laid out in a row, in order, on screen.
        runtime().Frame();
        for (int i = 1; i < 5; ++i)
            EXPECT_LT(cells[i - 1]->levelText->screenRect().x, cells[i]->levelText->screenRect().x);
    }
}

TEST_F(LevelsProgressTest, ShowingTheMenuAgainAddsNoCells) {
    Start({.playerLevel = 2});
    ASSERT_EQ(Cells().size(), 5u);
    canvas()->SwitchPanel(canvas()->playPanel());
    canvas()->SwitchPanel(canvas()->menuPanel());
    // The second switch in a row to the menu covers showing a panel that is already up.
    canvas()->SwitchPanel(canvas()->menuPanel());
    EXPECT_EQ(Cells().size(), 5u);
    EXPECT_TRUE(Find("menu")->activeSelf());
}

TEST_F(LevelsProgressTest, AStripOfNoCellsIsRefused) {
    Start();
    auto* strip = Find<core::ui::LevelsProgress>("strip");
    ASSERT_TRUE(strip);
    // The strip was filled during Start(), so the flag is cleared to let Initialize() run again.
    // It has to stay false with a count of zero, and the five cells built earlier must survive the
    // refusal.
    strip->isInited = false;
    strip->_levelsLenght = 0;
    strip->Initialize();
    EXPECT_FALSE(strip->isInited);
    EXPECT_EQ(Cells().size(), 5u);
}

}  // namespace
