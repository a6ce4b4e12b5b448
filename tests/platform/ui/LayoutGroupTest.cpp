// Layout groups: child positions after an immediate rebuild, for both
// directions, with padding, spacing and alignment.

#include <gtest/gtest.h>

#include "UiFixture.h"
#include "platform/ui/GridLayoutGroup.h"
#include "platform/ui/LayoutGroup.h"

using platform::Rect;
using platform::TextAnchor;
using platform::Vector2;
using platform::ui::LayoutRebuilder;
using platform::ui::RectTransform;

namespace {

class LayoutGroupTest : public ui_test::UiTest {
protected:
    // A 600×400 group at the canvas's lower left corner with three children
    // of 100×50, 150×80 and 50×20.
    template <class Group>
    Group* MakeGroup() {
        auto* canvas = MakeCanvas();
        root = MakeRect("group", canvas->transform(), {300, 200}, {600, 400});
        auto* g = root->gameObject()->template AddComponent<Group>();
        g->padding = {10, 20, 30, 40};
        g->spacing = 5;
        const Vector2 sizes[] = {{100, 50}, {150, 80}, {50, 20}};
        children.clear();
        for (int i = 0; i < 3; ++i)
            children.push_back(
                MakeRect("c" + std::to_string(i), root->transform(), {0, 0}, sizes[i]));
        children[1]->pivot = {0, 1};  // the pivot may be anywhere
        return g;
    }
    std::vector<Vector2> Corners() {  // top-left corners, y up, canvas at scale 1
        std::vector<Vector2> out;
        for (RectTransform* c : children) {
            const Rect r = c->GetWorldRect();
            out.push_back({r.x, r.yMax()});
        }
        return out;
    }
    RectTransform* root = nullptr;
    std::vector<RectTransform*> children;
};

struct Case {
    TextAnchor alignment;
    std::vector<Vector2> topLeft;
};

TEST_F(LayoutGroupTest, HorizontalPlacesChildrenInARow) {
    auto* g = MakeGroup<platform::ui::HorizontalLayoutGroup>();
    // Inner area: x 10..580, y from the top 30..360 (the group's top is y 400).
    // The run is 100 + 5 + 150 + 5 + 50 = 310 wide; free width 260.
    const Case cases[] = {
        {TextAnchor::UpperLeft, {{10, 370}, {115, 370}, {270, 370}}},
        {TextAnchor::MiddleCenter, {{140, 230}, {245, 245}, {400, 215}}},
        {TextAnchor::LowerRight, {{270, 90}, {375, 120}, {530, 60}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.alignment));
        g->childAlignment = c.alignment;
        LayoutRebuilder::ForceRebuildLayoutImmediate(*root);
        const auto corners = Corners();
        for (int i = 0; i < 3; ++i) {
            EXPECT_NEAR(corners[i].x, c.topLeft[i].x, 1e-3f) << "child " << i;
            EXPECT_NEAR(corners[i].y, c.topLeft[i].y, 1e-3f) << "child " << i;
        }
    }
    EXPECT_EQ(children[1]->GetWorldRect().size(), Vector2(150, 80));  // sizes kept
}

TEST_F(LayoutGroupTest, VerticalStacksDownwardsAndSkipsInactiveChildren) {
    auto* g = MakeGroup<platform::ui::VerticalLayoutGroup>();
    g->childAlignment = TextAnchor::UpperCenter;
    LayoutRebuilder::ForceRebuildLayoutImmediate(*root);
    // Inner width 570 from x 10: centred children.
    auto corners = Corners();
    EXPECT_EQ(corners[0], Vector2(10 + (570 - 100) / 2.0f, 370));
    EXPECT_EQ(corners[1], Vector2(10 + (570 - 150) / 2.0f, 315));
    EXPECT_EQ(corners[2], Vector2(10 + (570 - 50) / 2.0f, 230));

    children[1]->gameObject()->SetActive(false);
    LayoutRebuilder::ForceRebuildLayoutImmediate(*root);
    corners = Corners();
    EXPECT_EQ(corners[2], Vector2(10 + (570 - 50) / 2.0f, 315));
}

TEST_F(LayoutGroupTest, GroupsLayOutEachFrameAndNestedGroupsFollow) {
    MakeGroup<platform::ui::VerticalLayoutGroup>();
    // The middle child is itself a row with one 40×40 child.
    children[1]->gameObject()->AddComponent<platform::ui::HorizontalLayoutGroup>();
    RectTransform* leaf = MakeRect("leaf", children[1]->transform(), {0, 0}, {40, 40});
    runtime().Frame();  // no explicit rebuild
    const Rect middle = children[1]->GetWorldRect();
    EXPECT_EQ(middle.x, 10);
    EXPECT_EQ(middle.yMax(), 315);
    LayoutRebuilder::ForceRebuildLayoutImmediate(*root);
    const Rect l = leaf->GetWorldRect();
    EXPECT_EQ(l.x, middle.x);
    EXPECT_EQ(l.yMax(), middle.yMax());
}

TEST_F(LayoutGroupTest, GridFillsRowsOfCellsAndSkipsInactiveChildren) {
    auto* g = MakeGroup<platform::ui::GridLayoutGroup>();
    g->constraintCount = 2;
    g->cellSize = {100, 50};
    g->cellSpacing = {5, 10};
    // Inner area: x 10..580, y from the top 30..360; the block of 2 × 2 cells
    // is 205 wide and 110 tall.
    const Case cases[] = {
        {TextAnchor::UpperLeft, {{10, 370}, {115, 370}, {10, 310}}},
        {TextAnchor::MiddleCenter, {{192.5f, 260}, {297.5f, 260}, {192.5f, 200}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.alignment));
        g->childAlignment = c.alignment;
        LayoutRebuilder::ForceRebuildLayoutImmediate(*root);
        const auto corners = Corners();
        for (int i = 0; i < 3; ++i) {
            EXPECT_NEAR(corners[i].x, c.topLeft[i].x, 1e-3f) << "child " << i;
            EXPECT_NEAR(corners[i].y, c.topLeft[i].y, 1e-3f) << "child " << i;
            EXPECT_EQ(children[i]->GetWorldRect().size(), Vector2(100, 50)) << "child " << i;
        }
    }
    // An inactive child leaves no hole: the next one takes its cell.
    g->childAlignment = TextAnchor::UpperLeft;
    children[1]->gameObject()->SetActive(false);
    LayoutRebuilder::ForceRebuildLayoutImmediate(*root);
    EXPECT_NEAR(Corners()[2].x, 115, 1e-3f);
    EXPECT_NEAR(Corners()[2].y, 370, 1e-3f);
}

}  // namespace
