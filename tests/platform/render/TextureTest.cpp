// Pictures: sprite renderers and materials' base maps.

#include <stb_image_write.h>

#include "platform/render/RenderFixture.h"
#include "platform/render/SpriteRenderer.h"

namespace render_test {
namespace {

// Adds a picture with a different colour in each quarter, so that turning, mirroring or scrolling
// it gives an arrangement that can be told apart.
class TextureTest : public RenderFixture {
protected:
    void SetUp() override {
        RenderFixture::SetUp();
        // 2 x 2: red, green on the top row; blue, white below.
        const uint8_t pixels[] = {255, 0, 0,   255, 0,   255, 0,   255,
                                  0,   0, 255, 255, 255, 255, 255, 255};
        std::filesystem::create_directories(content.path() / "textures");
        // The last argument is the row length in bytes: 2 pixels of 4 bytes each.
        ASSERT_TRUE(stbi_write_png((content.path() / "textures/quads.png").string().c_str(), 2, 2,
                                   4, pixels, 8));
    }
    // The path is relative to the content folder. A scale of 4 makes the picture reach from -2 to
    // 2, which puts the middles of its quarters at 1 and -1.
    SpriteRenderer* Sprite(const std::string& path, Vector3 position = {0, 0, 0}) {
        SceneObject* o = runtime().world().Spawn("sprite");
        o->transform().SetPosition(position);
        o->transform().SetLocalScale(Vector3(4));
        auto* s = o->AddComponent<SpriteRenderer>();
        s->sprite = path;
        return s;
    }
    // The middles of the picture's quarters on screen, for a 4 x 4 picture at the origin.
    struct Quarters {
        Rgb upperLeft, upperRight, lowerLeft, lowerRight;
    };
    // Draws once and takes all four readings from that image. The points fall on the centres of
    // the picture's four pixels, where even smooth filtering gives their pure colours.
    Quarters Read() {
        const Image image = Draw();
        return {AtWorld(image, {-1, 1, 0}), AtWorld(image, {1, 1, 0}), AtWorld(image, {-1, -1, 0}),
                AtWorld(image, {1, -1, 0})};
    }
    static constexpr Rgb kRed{255, 0, 0}, kGreen{0, 255, 0}, kBlue{0, 0, 255},
        kWhite{255, 255, 255};
};

TEST_F(TextureTest, SpritesShowTheirPictureUprightAndMirrorOnRequest) {
    SpriteRenderer* s = Sprite("textures/quads.png");
    struct Case {
        bool flipX, flipY;
        Rgb upperLeft, upperRight, lowerLeft, lowerRight;
    };
    const Case cases[] = {
        {false, false, kRed, kGreen, kBlue, kWhite},
        {true, false, kGreen, kRed, kWhite, kBlue},
        {false, true, kBlue, kWhite, kRed, kGreen},
    };
    // Mirroring in x swaps the columns, so the top row of red and green reads green and red;
    // mirroring in y swaps the rows.
    for (const Case& c : cases) {
        s->flipX = c.flipX;
        s->flipY = c.flipY;
        const Quarters q = Read();
        EXPECT_TRUE(Near(q.upperLeft, c.upperLeft, 10)) << c.flipX << c.flipY << " " << q.upperLeft;
        EXPECT_TRUE(Near(q.upperRight, c.upperRight, 10))
            << c.flipX << c.flipY << " " << q.upperRight;
        EXPECT_TRUE(Near(q.lowerLeft, c.lowerLeft, 10)) << c.flipX << c.flipY << " " << q.lowerLeft;
        EXPECT_TRUE(Near(q.lowerRight, c.lowerRight, 10))
            << c.flipX << c.flipY << " " << q.lowerRight;
    }
    // Tinted by its colour, see-through by its alpha.
    s->flipX = s->flipY = false;
    s->color = {1, 1, 0, 0.5f};
    const Quarters tinted = Read();
    // White tinted by the colour is yellow at half strength. Over the background of 51, 102, 204
    // that gives (255 + 51) / 2 = 153, (255 + 102) / 2 = 178 and 204 / 2 = 102.
    EXPECT_TRUE(Near(tinted.lowerRight, {153, 178, 102}, 10))
        << tinted.lowerRight;  // half yellow over the background
    s->SetEnabled(false);
    EXPECT_TRUE(Near(Read().upperLeft, Bytes(kBackground)));
}

TEST_F(TextureTest, BaseMapsTileAndScrollByTheirScaleAndOffset) {
    auto material = MakeMaterial({1, 1, 1, 1});
    material->SetBaseMap("textures/quads.png");
    MeshRenderer* quad = Shape("Quad", {0, 0, 0}, 4, material);
    Quarters q = Read();
    EXPECT_TRUE(Near(q.upperLeft, kRed, 10)) << q.upperLeft;
    EXPECT_TRUE(Near(q.lowerRight, kWhite, 10)) << q.lowerRight;
    // Half a picture along u wraps the right half round to the left.
    MaterialPropertyBlock block;
    // The first two numbers scale the picture and the last two shift it. The upper left moves from
    // u = 0.25 to 0.75, which is green; the lower right moves from 0.75 to 1.25 and wraps to 0.25,
    // which is blue.
    block.SetVector("_BaseMap_ST", {1, 1, 0.5f, 0});
    quad->SetPropertyBlock(block);
    q = Read();
    EXPECT_TRUE(Near(q.upperLeft, kGreen, 10)) << q.upperLeft;
    EXPECT_TRUE(Near(q.lowerRight, kBlue, 10)) << q.lowerRight;
}

TEST_F(TextureTest, EveryMaterialSlotDrawsTheMeshOverTheSlotsBeforeIt) {
    // 2 x 1: opaque green on the left, clear on the right.
    const uint8_t pixels[] = {0, 255, 0, 255, 0, 0, 0, 0};
    ASSERT_TRUE(stbi_write_png((content.path() / "textures/half.png").string().c_str(), 2, 1, 4,
                               pixels, 8));
    auto base = MakeMaterial({1, 0, 0, 1});
    // See-through, so it is laid over what the first slot drew.
    auto pattern = MakeMaterial({1, 1, 1, 0.99f});
    pattern->SetBaseMap("textures/half.png");
    MeshRenderer* quad = Shape("Quad", {0, 0, 0}, 4, base);
    // Slot 1 draws the same quad again after slot 0.
    quad->SetSharedMaterial(pattern, 1);
    Quarters q = Read();
    // At an alpha of 0.99 about 1 percent of the red remains, well within the tolerance. On the
    // right the picture's own alpha is 0, so the red shows unchanged.
    EXPECT_TRUE(Near(q.upperLeft, kGreen, 10)) << q.upperLeft;
    EXPECT_TRUE(Near(q.upperRight, kRed, 10)) << q.upperRight;
    // The second slot's own block scrolls its picture alone.
    MaterialPropertyBlock block;
    block.SetVector("_BaseMap_ST", {1, 1, 0.5f, 0});
    // Addressed to slot 1 only. The left half now reads u = 0.75, the clear pixel, and the right
    // half wraps round to the green one.
    quad->SetPropertyBlock(block, 1);
    q = Read();
    EXPECT_TRUE(Near(q.upperLeft, kRed, 10)) << q.upperLeft;
    EXPECT_TRUE(Near(q.upperRight, kGreen, 10)) << q.upperRight;
}

TEST_F(TextureTest, UnreadablePicturesAreReportedOnceAndDrawnPlain) {
    struct Case {
        const char* path;
        const char* message;
    };
    const Case cases[] = {
        {"textures/missing.png", "textures/missing.png"},
        {"../outside.png", "leaves the content folder"},
    };
    for (const Case& c : cases) {
        // Cleared so that the count below belongs to this case alone.
        log.Clear();
        SpriteRenderer* s = Sprite(c.path);
        s->color = {0, 0, 1, 1};
        // Three draws must leave one error, so a failed load may not be reported again with each
        // frame. The sprite still appears, filled with its plain colour.
        for (int i = 0; i < 3; ++i)
            EXPECT_TRUE(Near(Read().upperLeft, kBlue)) << c.path;
        EXPECT_EQ(log.Errors().size(), 1u) << c.path;
        // Stops the test before the first entry is read from an empty list.
        ASSERT_FALSE(log.Errors().empty());
        EXPECT_NE(log.Errors()[0].find(c.message), std::string::npos) << log.Errors()[0];
        runtime().world().DestroyImmediate(s->gameObject());
    }
}

}  // namespace
}  // namespace render_test
