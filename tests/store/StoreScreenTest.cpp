// The shipped store screen, through the canvas: the menu's store button
// opens it on the skins page, a tab switches pages, RANDOM BUY unlocks and
// wears a product, a card you own is worn by tapping it, and the close
// button goes back to the menu.

#include <gtest/gtest.h>

#include "store/MarketViewPanel.h"
#include "store/ProductView.h"
#include "store/Store.h"
#include "store/StoreViewPanel.h"
#include "ui/MainSceneFixture.h"

namespace {

class StoreScreenTest : public ui_test::MainSceneTest {
protected:
    store::MarketViewPanel* market() { return Find<store::MarketViewPanel>("store"); }
    store::StoreViewPanel* page(int i) { return market()->storesPanels()[i].get(); }
    // Presses a card of the shown page through the pointer.
    void ClickCard(store::StoreViewPanel* p, int i) {
        store::ProductView* card = p->productsView()[i].get();
        ASSERT_TRUE(card && card->gameObject()->activeInHierarchy());
        const platform::Vector2 at =
            card->GetComponent<platform::ui::Graphic>()->screenRect().center();
        for (bool pressed : {true, false}) {
            platform::Pointer::Feed(pressed, at);
            runtime().Frame();
        }
    }
    static bool Visible(store::StoreViewPanel* p) {
        return p->productsView()[0]->gameObject()->activeInHierarchy();
    }
};

TEST_F(StoreScreenTest, TheMenusStoreButtonOpensTheStoreAndItClosesBackToTheMenu) {
    Start();
    runtime().Frame();
    ASSERT_EQ(shown(), "menu");
    ASSERT_TRUE(market());
    EXPECT_FALSE(market()->isShown());

    Click("menuStoreButton");
    EXPECT_TRUE(market()->isShown());
    EXPECT_EQ(market()->currentPanelView(), page(0));
    EXPECT_TRUE(Visible(page(0)));
    EXPECT_FALSE(Visible(page(1)));
    EXPECT_EQ(page(0)->productsView().size(), 6u);

    Click("tabBalls");
    EXPECT_EQ(market()->currentPanelView(), page(1));
    EXPECT_FALSE(Visible(page(0)));

    // Random buy on the balls page: one product more is owned and worn.
    store::Store* balls = page(1)->store();
    Click("randomBuy");
    RunSeconds(4.6f);
    const int bought = balls->GetIDSelectedProduct();
    EXPECT_GT(bought, 0);
    EXPECT_TRUE(balls->IsBoughtProduct(bought));
    EXPECT_TRUE(data.Exists("data/data.DataStore1.json.json"));

    // Tapping the first card (owned) wears it again.
    ClickCard(page(1), 0);
    EXPECT_EQ(balls->GetIDSelectedProduct(), 0);
    EXPECT_EQ(page(1)->productsView()[bought]->statue(), store::ProductStatue::Bought);

    Click("storeClose");
    EXPECT_FALSE(market()->isShown());
    EXPECT_EQ(shown(), "menu");
    EXPECT_TRUE(Find("menuStoreButton")->activeInHierarchy());
    EXPECT_TRUE(log.Errors().empty()) << testing::PrintToString(log.Errors());
}

}  // namespace
