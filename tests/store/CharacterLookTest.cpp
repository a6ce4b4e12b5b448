// The shipped game dresses the player it places in what the stores have
// selected (body, balls, ropes, eyes), keeps the template's own look for
// what no product sets, and follows a selection made while the player
// stands behind the menu.

#include <gtest/gtest.h>

#include <fmt/format.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "game/PlayerData.h"
#include "platform/app/Runtime.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/rope/RopeRenderer.h"
#include "player/BallMover.h"
#include "player/GameCore.h"
#include "player/JellyMesh.h"
#include "store/ProductSO.h"
#include "store/Store.h"
#include "support/TestSupport.h"

namespace {

using platform::Color;
using store::ProductSO;

class CharacterLookTest : public testing_support::RuntimeTest {
protected:
    // Starts the shipped game with the two stores' saved selections and
    // runs until the player is placed.
    void Start(int skin, int balls) {
        for (auto [id, selected] : {std::pair{0, skin}, std::pair{1, balls}}) {
            std::vector<bool> owned(6, false);
            owned[0] = owned[selected] = true;
            data.Write(
                fmt::format("data/data.DataStore{}.json.json", id),
                nlohmann::json{{fmt::format("Store{}.json", id),
                                {{"idSelectedProduct", selected}, {"isBoughtProducts", owned}}}}
                    .dump());
        }
        platform::Runtime& rt = StartShippedRuntime();
        ASSERT_TRUE(rt.Start());
        ASSERT_TRUE(rt.RunUntil(
            [] {
                return PlayerData::gameCore && PlayerData::gameCore->player() &&
                       !PlayerData::gameCore->balls().empty();
            },
            600));
        rt.Frame();  // the balls draw their colour in their Update
    }
    store::Store* StoreAt(const char* path) {
        return runtime().content().LoadAsset<store::Store>(path);
    }
    const store::ProductLook& Look(const char* storePath, int id) {
        return dynamic_cast<ProductSO*>(StoreAt(storePath)->GetProduct(id))->look();
    }
    Color TemplateColor(const char* material) {
        return runtime().content().LoadAsset<platform::Material>(material)->color();
    }

    platform::SceneObject* player() { return PlayerData::gameCore->player(); }
    platform::MeshRenderer* body() {
        return player()
            ->GetComponentsInChildren<JellyMesh>()[0]
            ->GetComponent<platform::MeshRenderer>();
    }
    platform::Transform* eye() { return body()->transform().children()[0]; }
    std::vector<Color> BallColors() {
        std::vector<Color> out;
        for (BallMover* b : player()->GetComponentsInChildren<BallMover>())
            out.push_back(b->gameObject()
                              ->GetComponentsInChildren<platform::MeshRenderer>()[0]
                              ->material()
                              ->color());
        return out;
    }
    std::vector<Color> RopeColors() {
        std::vector<Color> out;
        for (auto* r : player()->GetComponentsInChildren<platform::rope::RopeRenderer>())
            out.push_back(r->material()->color());
        return out;
    }
};

TEST_F(CharacterLookTest, ThePlacedPlayerWearsTheSelectedSkinAndTint) {
    Start(/*Grape*/ 2, /*Lime*/ 3);
    const store::ProductLook& skin = Look("assets/store/Skins.json", 2);
    const store::ProductLook& tint = Look("assets/store/Balls.json", 3);
    EXPECT_EQ(body()->material()->color(), skin.bodyColor);
    EXPECT_EQ(BallColors(), std::vector<Color>(4, tint.ballColor))
        << "the tint's balls win over the skin's";
    EXPECT_EQ(RopeColors(), std::vector<Color>(4, tint.ropeColor));
    EXPECT_EQ(eye()->gameObject()->GetComponent<platform::MeshRenderer>()->material()->color(),
              skin.eyeColor);
    // The template's eyes are 0.12 × 0.16 × 0.05.
    EXPECT_NEAR(eye()->localScale().x, 0.12f * skin.eyeScale.x, 1e-5f);
    EXPECT_NEAR(eye()->localScale().y, 0.16f * skin.eyeScale.y, 1e-5f);
    EXPECT_NEAR(eye()->localScale().z, 0.05f, 1e-5f);
    EXPECT_TRUE(log.Errors().empty()) << testing::PrintToString(log.Errors());
}

TEST_F(CharacterLookTest, TheFirstProductsKeepTheTemplatesLookAndSelectionsShowAtOnce) {
    // Player level 1 plays the cool template.
    Start(0, 0);
    const Color body0 = TemplateColor("materials/JellyCool.json");
    const Color ball0 = TemplateColor("materials/JellyCoolBall.json");
    EXPECT_EQ(body()->material()->color(), body0);
    EXPECT_EQ(BallColors(), std::vector<Color>(4, ball0));
    EXPECT_EQ(RopeColors(), std::vector<Color>(4, body0));
    const platform::Vector3 eyeScale = eye()->localScale();

    // A skin alone colours the ropes with the body.
    ASSERT_TRUE(StoreAt("assets/store/Skins.json")->BuyProduct(1));
    runtime().Frame();
    const store::ProductLook& mint = Look("assets/store/Skins.json", 1);
    EXPECT_EQ(body()->material()->color(), mint.bodyColor);
    EXPECT_EQ(BallColors(), std::vector<Color>(4, mint.ballColor));
    EXPECT_EQ(RopeColors(), std::vector<Color>(4, mint.bodyColor));

    // Back to the first skin: the template's own look again, eyes included.
    ASSERT_TRUE(StoreAt("assets/store/Skins.json")->SelectProduct(0));
    runtime().Frame();
    EXPECT_EQ(body()->material()->color(), body0);
    EXPECT_EQ(BallColors(), std::vector<Color>(4, ball0));
    EXPECT_EQ(eye()->localScale(), eyeScale);
}

}  // namespace
