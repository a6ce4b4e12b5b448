// The shipped canvas in windows of other shapes than the design's: every
// visible widget of the menu, play and win panels stays inside the window,
// and the widgets a player reads or presses keep apart.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/GameManager.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "ui/MainSceneFixture.h"

using namespace platform;

namespace {

bool Overlap(const Rect& a, const Rect& b) {
    return a.min().x < b.max().x && b.min().x < a.max().x && a.min().y < b.max().y &&
           b.min().y < a.max().y;
}

class CanvasLayoutTest : public ui_test::MainSceneTest {
protected:
    Rect RectOf(const std::string& name) {
        auto* rt = Find<ui::RectTransform>(name);
        EXPECT_TRUE(rt) << name;
        return rt ? rt->GetWorldRect() : Rect{};
    }
    // Every active, enabled graphic of the main canvas lies in the window.
    void ExpectAllInside(int width, int height) {
        auto* canvas = Find<ui::Canvas>("MainCanvas");
        ASSERT_TRUE(canvas);
        for (ui::Graphic* g : canvas->GraphicsInDrawOrder()) {
            if (!g->gameObject()->activeInHierarchy()) continue;
            const Rect r = g->screenRect();
            SCOPED_TRACE(g->gameObject()->name);
            EXPECT_GE(r.min().x, -0.5f);
            EXPECT_GE(r.min().y, -0.5f);
            EXPECT_LE(r.max().x, width + 0.5f);
            EXPECT_LE(r.max().y, height + 0.5f);
        }
    }
    void ExpectApart(const std::vector<std::string>& names) {
        for (size_t i = 0; i < names.size(); ++i)
            for (size_t j = i + 1; j < names.size(); ++j)
                EXPECT_FALSE(Overlap(RectOf(names[i]), RectOf(names[j])))
                    << names[i] << " and " << names[j];
    }
};

TEST_F(CanvasLayoutTest, EveryPanelFitsAndKeepsItsWidgetsApartInAnyWindowShape) {
    struct Case {
        int width, height;
    };
    const Case cases[] = {
        {540, 960},    // the design's shape
        {960, 540},    // landscape
        {400, 960},    // narrower than the design
        {1080, 1080},  // square
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height);
        StopRuntime();
        StaticState::ResetAll();
        SetScreen(c.width, c.height);
        Start({.timeAndShowWinLosePanel = 0.1f});
        runtime().Frame();
        ASSERT_EQ(shown(), "menu");
        {
            SCOPED_TRACE("menu");
            ExpectAllInside(c.width, c.height);
            ExpectApart({"menuTitle", "strip", "startButton", "menuStoreButton", "settingsButton",
                         "menuCoins"});
            // The card behind the title and strip hides the level behind both.
            const Rect back = RectOf("menuBack");
            for (const char* name : {"menuTitle", "strip"}) {
                const Rect r = RectOf(name);
                EXPECT_TRUE(back.min().x <= r.min().x && back.min().y <= r.min().y &&
                            r.max().x <= back.max().x && r.max().y <= back.max().y)
                    << name << " is not on the card";
            }
            // ... and keeps clear of the buttons above it.
            for (const char* name : {"menuStoreButton", "settingsButton", "menuCoins"})
                EXPECT_FALSE(Overlap(back, RectOf(name))) << name << " is on the card";
        }
        Click("startButton");
        ASSERT_EQ(shown(), "play");
        {
            SCOPED_TRACE("play");
            ExpectAllInside(c.width, c.height);
            ExpectApart({"levelLabel", "levelNumber", "restartButton", "playCoins"});
        }
        PlayerData::gameManager->MakeWin();
        ASSERT_TRUE(runtime().RunUntil([&] { return shown() == "win"; }, 60));
        RunSeconds(1);
        {
            SCOPED_TRACE("win");
            ExpectAllInside(c.width, c.height);
            ExpectApart(
                {"winTitle", "winStars", "winStarsCount", "winCoins", "winTotal", "nextButton"});
        }
    }
}

}  // namespace
