// The store screen's pages and cards: the default page on opening, tabs,
// each card's look following its product, and the random buy's hops, which
// land only on products not owned and end by buying the last one.

#include <gtest/gtest.h>

#include <fmt/format.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/core/Random.h"
#include "platform/scene/Registry.h"
#include "platform/ui/Button.h"
#include "store/MarketViewPanel.h"
#include "store/ProductSO.h"
#include "store/ProductView.h"
#include "store/Store.h"
#include "store/StoreViewPanel.h"
#include "support/TestSupport.h"

namespace {

using store::ProductStatue;
using store::ProductView;
using store::StoreViewPanel;
using Json = nlohmann::json;

// On a card's highlight: counts how often it is switched on.
class HoverCounter : public platform::Behaviour {
public:
    // One count for the highlights of all cards, since a hop may land on any of them. A static
    // outlives the test that raised it, so Start sets it back to zero.
    static inline int enabled = 0;
    // Runs when the highlight goes from off to on, so a hop that lands on the same card again
    // counts only if the highlight went off in between.
    void OnEnable() override { ++enabled; }
};
// The card template below creates the component by this name.
GLOOP_REGISTER(HoverCounter, "test.HoverCounter");

// All four children start inactive: whatever is active later was switched on by the view, and
// creating a card adds nothing to the HoverCounter. The object named "owned" fills `_unselected`;
// these names are what Look answers.
constexpr const char* kCard = R"({"objects": [
  {"id": "card", "components": [{"type": "UI.RectTransform", "sizeDelta": [100, 100]},
    {"type": "store.ProductView", "_selected": {"ref": "selected"}, "_locked": {"ref": "locked"},
     "_unselected": {"ref": "owned"}, "_hover": {"ref": "hover"}}]},
  {"id": "selected", "parent": "card", "active": false},
  {"id": "locked", "parent": "card", "active": false},
  {"id": "owned", "parent": "card", "active": false},
  {"id": "hover", "parent": "card", "active": false, "components": [{"type": "test.HoverCounter"}]}]})";

// The screen with one page per store: page i shows assets/Shop<i>.json.
std::string Screen(int pages) {
    Json objects = Json::array();
    Json pageRefs = Json::array();
    // The pages and tabs hang under this inactive object, so the screen is closed until the market
    // shows it.
    objects.push_back(Json::object({{"id", "screen"}, {"active", false}}));
    for (int i = 0; i < pages; ++i) {
        const std::string page = fmt::format("page{}", i);
        // The references keep page order, which is what lets page(i) find store i's page by index.
        pageRefs.push_back({{"ref", page}, {"component", "store.StoreViewPanel"}});
        objects.push_back({{"id", fmt::format("tab{}", i)},
                           {"parent", "screen"},
                           {"components", Json::array({{{"type", "UI.RectTransform"}},
                                                       {{"type", "UI.Button"}}})}});
        // A page holds no cards of its own. It gets its store, the grid its cards go into, the tab
        // that opens it and the template for a card.
        objects.push_back(
            {{"id", page},
             {"parent", "screen"},
             {"components",
              Json::array(
                  {{{"type", "store.StoreViewPanel"},
                    {"_store", {{"asset", fmt::format("assets/Shop{}.json", i)}}},
                    {"_contents",
                     {{"ref", fmt::format("grid{}", i)}, {"component", "UI.RectTransform"}}},
                    {"_headerButton",
                     {{"ref", fmt::format("tab{}", i)}, {"component", "UI.Button"}}},
                    {"_productViewPrefab", {{"template", "templates/Card.json"}}}}})}});
        objects.push_back({{"id", fmt::format("grid{}", i)},
                           {"parent", page},
                           {"components", Json::array({{{"type", "UI.RectTransform"}}})}});
    }
    // Added once the loop has filled pageRefs. The market has no parent, so it stays active while
    // the screen it opens and closes is inactive.
    objects.insert(objects.begin(),
                   Json::object({{"id", "market"},
                                 {"components", Json::array({{{"type", "store.MarketViewPanel"},
                                                              {"_myPanel", {{"ref", "screen"}}},
                                                              {"_storesPanels", pageRefs}}})}}));
    return Json{{"objects", objects}}.dump();
}

// Start writes a whole small store into the test's content folder and runs it; the helpers below
// then reach the market, its pages and their cards by index.
class StoreViewsTest : public testing_support::RuntimeTest {
protected:
    // Store i owns the products marked true in owned[i] and selects selected[i].
    void Start(const std::vector<std::vector<bool>>& owned, const std::vector<int>& selected) {
        // Each product gets an asset file of its own: owned = {{true, false}} writes S0P0.json and
        // S0P1.json and lists both in Shop0.json.
        for (size_t s = 0; s < owned.size(); ++s) {
            Json catalogue = Json::array();
            for (size_t i = 0; i < owned[s].size(); ++i) {
                const std::string path = fmt::format("assets/S{}P{}.json", s, i);
                content.Write(path, Json{{"type", "store.ProductSO"}, {"title", "P"}}.dump());
                catalogue.push_back({{"asset", path}});
            }
            // The selected id and the ownership flags both go by a product's place in the
            // catalogue. `selected` needs an entry for each store, as the index is not checked.
            content.Write(
                fmt::format("assets/Shop{}.json", s),
                Json{
                    {"type", "store.Store"},
                    {"_idStore", s},
                    {"_data", {{"idSelectedProduct", selected[s]}, {"isBoughtProducts", owned[s]}}},
                    {"_products", catalogue}}
                    .dump());
        }
        content.Write("templates/Card.json", kCard);
        content.Write("scenes/Store.json", Screen(static_cast<int>(owned.size())));
        HoverCounter::enabled = 0;
        StartRuntime("Store");
        runtime().Frame();
        // On failure the captured log is printed, which helps when the scene or one of the written
        // assets did not load.
        ASSERT_TRUE(market()) << testing::PrintToString(log.Errors());
    }
    store::MarketViewPanel* market() {
        return runtime().world().FindObjectOfType<store::MarketViewPanel>();
    }
    StoreViewPanel* page(int i) { return market()->storesPanels()[i].get(); }
    static ProductView* card(StoreViewPanel* p, int i) { return p->productsView()[i].get(); }
    // Answers the name of the look the view has switched on, or "" if it has none. It asks
    // activeSelf, so a card on a hidden page still tells its look.
    static std::string Look(ProductView* v) {
        platform::SceneObject* shown = v->currentObject();
        return shown && shown->activeSelf() ? shown->name : "";
    }
    // The first card stands for the page. activeInHierarchy takes in the parents, so this is false
    // when either the page's contents or the whole screen is off.
    static bool ContentsShown(StoreViewPanel* p) {
        return card(p, 0)->gameObject()->activeInHierarchy();
    }
    void RunSeconds(float s) {
        // The small margin absorbs the rounding of the summed steps. RunSeconds(1) is meant to be
        // 60 frames, and a sum that ends just under 1 would otherwise add one more.
        for (float t = 0; t < s - 1e-4f; t += 1.0f / 60)
            runtime().Frame(1.0f / 60);
    }
};

TEST_F(StoreViewsTest, OpeningShowsTheDefaultPageAndTabsSwitchPages) {
    Start({{true, false}, {true, false}}, {0, 0});
    auto* m = market();
    ASSERT_TRUE(m && m->isInited());
    EXPECT_FALSE(m->isShown());

    m->Show();
    EXPECT_TRUE(m->isShown());
    EXPECT_EQ(m->currentPanelView(), page(0));
    EXPECT_TRUE(ContentsShown(page(0)));
    EXPECT_FALSE(ContentsShown(page(1)));

    // Goes through the tab's button rather than the market, so the link from `_headerButton` to
    // the page switch is tested too.
    page(1)->headerButton()->Press();
    EXPECT_EQ(m->currentPanelView(), page(1));
    EXPECT_FALSE(ContentsShown(page(0)));
    EXPECT_TRUE(ContentsShown(page(1)));

    m->Hide();
    EXPECT_FALSE(m->isShown());
    EXPECT_EQ(m->currentPanelView(), nullptr);
    // Page 1 was open when the screen closed, so this tells the default page from the last one
    // used.
    m->Show();
    EXPECT_EQ(m->currentPanelView(), page(0)) << "the default page again";
    EXPECT_TRUE(log.Errors().empty()) << testing::PrintToString(log.Errors());
}

TEST_F(StoreViewsTest, EachCardShowsItsProductsLookAndFollowsIt) {
    // Product 0 owned, 1 selected, 2 and 3 not owned.
    Start({{true, true, false, false}}, {1});
    market()->Show();
    StoreViewPanel* p = page(0);
    // Product 1 is both owned and selected, and the selected look wins.
    const std::vector<std::string> looks{"owned", "selected", "locked", "locked"};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(Look(card(p, i)), looks[i]);
        // Exactly one look at a time, and no highlight.
        int shown = 0;
        // The highlight is a child as well, so a sum of 1 also rules out a highlight left on
        // beside the look.
        for (platform::Transform* child : card(p, i)->transform().children())
            shown += child->gameObject()->activeSelf();
        EXPECT_EQ(shown, 1);
        EXPECT_FALSE(card(p, i)->hovered());
    }

    // Buying also selects: product 3 takes the selection and product 1 falls back to owned. The
    // cards are not refreshed by the test, so they must follow the store by themselves.
    ASSERT_TRUE(p->store()->BuyProduct(3));
    EXPECT_EQ(Look(card(p, 1)), "owned");
    EXPECT_EQ(Look(card(p, 3)), "selected");
    // A card's button selects through the page; a locked one refuses.
    card(p, 2)->MakeSelect();
    EXPECT_EQ(Look(card(p, 2)), "locked");
    // Product 0 is owned, so the selection moves here from product 3.
    card(p, 0)->MakeSelect();
    EXPECT_EQ(Look(card(p, 0)), "selected");
    EXPECT_EQ(Look(card(p, 3)), "owned");
}

// With product 2 the only one not owned, every hop has to land on its card, which makes the
// outcome the same for any random sequence.
TEST_F(StoreViewsTest, ARandomBuyHopsItsStepsThenBuysTheLastProductNotOwned) {
    Start({{true, true, false}}, {0});
    market()->Show();
    StoreViewPanel* p = page(0);
    market()->OnClickRandomBuy();
    EXPECT_TRUE(p->isRandoming());
    market()->OnClickRandomBuy();  // ignored while running

    // 4.4 seconds is after the last hop but before the purchase; the 0.2 seconds further down
    // carry the run past it.
    RunSeconds(4.4f);
    // Eight hops mean `_randomSteps` is 7 here. They all light one card, so the highlight must go
    // off between hops to be counted again.
    EXPECT_EQ(HoverCounter::enabled, 8) << "the highlight hops _randomSteps + 1 times";
    EXPECT_TRUE(card(p, 2)->hovered());
    // Landing alone changes nothing in the store: the card stays locked until the run ends.
    EXPECT_EQ(Look(card(p, 2)), "locked");
    RunSeconds(0.2f);
    EXPECT_FALSE(card(p, 2)->hovered());
    EXPECT_EQ(Look(card(p, 2)), "selected");
    EXPECT_EQ(Look(card(p, 0)), "owned");
    EXPECT_FALSE(p->isRandoming());

    // Everything owned: nothing is bought and the page takes the next request.
    market()->OnClickRandomBuy();
    // A request with nothing to buy still marks the page busy for a moment, then frees it without
    // a hop or a change of selection.
    EXPECT_TRUE(p->isRandoming());
    RunSeconds(0.6f);
    EXPECT_FALSE(p->isRandoming());
    EXPECT_EQ(HoverCounter::enabled, 8);
    EXPECT_EQ(p->store()->GetIDSelectedProduct(), 2);
    market()->OnClickRandomBuy();
    EXPECT_TRUE(p->isRandoming());
}

TEST_F(StoreViewsTest, ARandomBuyNeverLandsOnAnOwnedProduct) {
    // Several seeds give several hop sequences, each checked frame by frame.
    for (uint64_t seed : {1u, 2u, 3u, 17u, 99u}) {
        SCOPED_TRACE(seed);
        // Products 0, 2 and 4 owned, from a fresh save each time.
        std::filesystem::remove_all(data.path() / "data");
        Start({{true, false, true, false, true, false}}, {0});
        // Seeded after Start, so that random numbers drawn while loading do not shift the sequence
        // under test.
        platform::Random::InitState(seed);
        market()->Show();
        StoreViewPanel* p = page(0);
        market()->OnClickRandomBuy();
        while (p->isRandoming()) {
            runtime().Frame(1.0f / 60);
            // There may be no current card, or one not lit, in a given frame; the check applies
            // only while a highlight shows.
            if (ProductView* v = p->productView(); v && v->hovered()) {
                ASSERT_EQ(v->statue(), ProductStatue::ForBuy);
            }
        }
        // A bought product becomes the selected one, so the selected id tells which was bought. It
        // must be one of the three that were for sale.
        const int bought = p->store()->GetIDSelectedProduct();
        EXPECT_TRUE(bought == 1 || bought == 3 || bought == 5) << bought;
        // Three products were for sale and one was bought.
        EXPECT_EQ(p->GetProductViewForBuy().size(), 2u);
        // Stopped before the next round deletes the save folder, so this runtime is gone by then.
        StopRuntime();
    }
}

TEST_F(StoreViewsTest, ClosingTheScreenDuringARandomBuyFreesThePage) {
    Start({{true, false}}, {0});
    market()->Show();
    StoreViewPanel* p = page(0);
    market()->OnClickRandomBuy();
    // One second is well inside a run, which the test above shows to last between 4.4 and 4.6
    // seconds.
    RunSeconds(1);
    market()->Hide();
    // Hiding must end the run, not pause it: a page still marked as running would ignore the next
    // request.
    EXPECT_FALSE(p->isRandoming());
    EXPECT_FALSE(card(p, 1)->hovered());
    market()->Show();
    market()->OnClickRandomBuy();
    // Long enough for a whole new run, which can only end on product 1.
    RunSeconds(4.6f);
    EXPECT_EQ(Look(card(p, 1)), "selected");
}

}  // namespace
