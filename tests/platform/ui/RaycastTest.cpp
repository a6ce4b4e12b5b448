// The UI ray caster: topmost first, raycast targets only, nothing outside,
// and canvases by sorting order.

#include <gtest/gtest.h>

#include "UiFixture.h"
#include "platform/input/Pointer.h"
#include "platform/ui/Text.h"

using platform::SceneObject;
using platform::Vector2;
using platform::ui::GraphicRaycaster;
using platform::ui::Image;
using platform::ui::RaycastResult;

namespace {

class RaycastTest : public ui_test::UiTest {
protected:
    // Casts at one point and gives the hit objects' names in the caster's order. An object with
    // two graphics is named twice.
    std::vector<std::string> HitNames(const GraphicRaycaster& caster, Vector2 at) {
        std::vector<RaycastResult> hits;
        caster.Raycast(at, hits);
        std::vector<std::string> names;
        for (const RaycastResult& r : hits)
            names.push_back(r.gameObject->name);
        return names;
    }
    using Names = std::vector<std::string>;
};

TEST_F(RaycastTest, AnswersTopmostFirstAndSkipsNonTargets) {
    auto* canvas = MakeCanvas();
    // Dereferenced unchecked, so MakeCanvas has to supply the ray caster along with the canvas.
    auto& caster = *canvas->GetComponent<GraphicRaycaster>();
    Image* panel = MakeImage("panel", canvas->transform(), {540, 960}, {800, 800});
    // Placed from the panel's lower left corner: 140 + 400 = 540 and 560 + 400 = 960, so it spans
    // x 390..690 and y 910..1010.
    Image* button = MakeImage("button", panel->transform(), {400, 400}, {300, 100});
    auto* label = button->gameObject()->AddComponent<platform::ui::Text>();
    (void)label;  // shares the button's rect, drawn after its image
    Image* overlay = MakeImage("overlay", canvas->transform(), {540, 960}, {200, 200});
    // The overlay comes last and covers the test point, so as a target it would head the list.
    overlay->raycastTarget = false;

    // Panel spans 140..940 × 560..1360; the button sits at its centre.
    EXPECT_EQ(HitNames(caster, {540, 960}), (Names{"button", "button", "panel"}));
    EXPECT_EQ(HitNames(caster, {200, 600}), (Names{"panel"}));
    EXPECT_TRUE(HitNames(caster, {50, 50}).empty());  // outside everything

    std::vector<RaycastResult> hits;
    caster.Raycast({540, 960}, hits);
    ASSERT_EQ(hits.size(), 3u);
    // Label and image share one object and so one name; only the graphic pointers show which of
    // them came first.
    EXPECT_EQ(hits[0].graphic.get(), label);
    EXPECT_EQ(hits[1].graphic.get(), button);
    EXPECT_GT(hits[0].depth, hits[1].depth);
    EXPECT_EQ(hits[0].module, &caster);

    // Off, hidden or disabled graphics are not hit.
    panel->raycastTarget = false;
    // Takes out the image and the label together, since both sit on this object. The panel is no
    // longer a target either, so nothing is left to hit.
    button->gameObject()->SetActive(false);
    EXPECT_TRUE(HitNames(caster, {540, 960}).empty());
    button->gameObject()->SetActive(true);
    // Disables just the text component, so the image on the same object is still hit.
    label->SetEnabled(false);
    EXPECT_EQ(HitNames(caster, {540, 960}), (Names{"button"}));
    // Switches off the whole canvas while the button's object stays active.
    canvas->SetEnabled(false);
    EXPECT_TRUE(HitNames(caster, {540, 960}).empty());
}

TEST_F(RaycastTest, LaterSiblingIsOnTopAndSiblingIndexReorders) {
    auto* canvas = MakeCanvas();
    auto& caster = *canvas->GetComponent<GraphicRaycaster>();
    // Spans 400..600 on both axes and "b" spans 450..650, so (520, 520) is in both and (620, 620)
    // only in "b".
    Image* a = MakeImage("a", canvas->transform(), {500, 500}, {200, 200});
    MakeImage("b", canvas->transform(), {550, 550}, {200, 200});
    EXPECT_EQ(HitNames(caster, {520, 520}), (Names{"b", "a"}));
    a->transform().SetAsLastSibling();
    EXPECT_EQ(HitNames(caster, {520, 520}), (Names{"a", "b"}));
    EXPECT_EQ(HitNames(caster, {620, 620}), (Names{"b"}));
}

TEST_F(RaycastTest, EventSystemCastsCanvasesByOrderAndSeesThePointer) {
    auto* low = MakeCanvas("low");
    auto* high = MakeCanvas("high");
    // "high" keeps its default order, so the expected result runs against both the names and the
    // order of creation.
    low->sortingOrder = 5;  // created first, drawn last
    MakeImage("lowImage", low->transform(), {540, 960}, {100, 100});
    MakeImage("highImage", high->transform(), {540, 960}, {100, 100});
    auto* events = runtime().world().Spawn("events")->AddComponent<platform::ui::EventSystem>();

    platform::ui::PointerEventData data(events);
    data.position = {540, 960};
    std::vector<RaycastResult> hits;
    // Unlike a single caster's Raycast, this gathers hits from both canvases. The images cover the
    // same rect, so canvas order alone decides.
    events->RaycastAll(data, hits);
    ASSERT_EQ(hits.size(), 2u);
    EXPECT_EQ(hits[0].gameObject->name, "lowImage");
    EXPECT_EQ(hits[1].gameObject->name, "highImage");

    platform::Pointer::Feed(false, {540, 960});
    // No frame runs between feeding the pointer and asking, so the answer has to follow the
    // position just fed, even with nothing pressed.
    EXPECT_TRUE(events->IsPointerOverGameObject());
    platform::Pointer::Feed(false, {10, 10});
    EXPECT_FALSE(events->IsPointerOverGameObject());
    EXPECT_EQ(platform::ui::EventSystem::current(), events);
}

}  // namespace
