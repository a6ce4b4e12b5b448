// Reading the framebuffer back and writing it as PNG.

#include <stb_image.h>

#include "platform/render/RenderFixture.h"

namespace render_test {
namespace {

using ScreenshotTest = RenderFixture;

// The quad is 10 high around y = 5, so its lower edge lies at y = 0, the middle of the view.
// Orange near the first row and background near the last show that the image is not upside down.
TEST_F(ScreenshotTest, TopRowsComeFirstAndThePngReadsBackTheSame) {
    // Covers the upper half of the view only.
    Shape("Quad", {0, 5, 0}, 10, MakeMaterial({1, 0.5f, 0, 1}));
    const Image image = Draw();
    ASSERT_EQ(image.width, kWidth);
    ASSERT_EQ(image.height, kHeight);
    EXPECT_TRUE(Near(At(image, kWidth / 2, 2), {255, 128, 0})) << At(image, kWidth / 2, 2);
    EXPECT_TRUE(Near(At(image, kWidth / 2, kHeight - 3), Bytes(kBackground)));

    const auto path = data.path() / "shot.png";
    std::string error;
    ASSERT_TRUE(WritePng(image, path, error)) << error;
    int w = 0, h = 0, channels = 0;
    // Four channels are asked for so that the bytes line up with the image's RGBA data.
    stbi_uc* back = stbi_load(path.string().c_str(), &w, &h, &channels, 4);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(w, kWidth);
    EXPECT_EQ(h, kHeight);
    EXPECT_TRUE(std::equal(image.rgba.begin(), image.rgba.end(), back));
    // The buffer was allocated by stb_image and has to be released by it.
    stbi_image_free(back);
}

TEST_F(ScreenshotTest, WriteFailuresAreReported) {
    std::string error;
    // The folder does not exist, and the message has to name the path.
    EXPECT_FALSE(WritePng(Draw(), data.path() / "no such folder" / "shot.png", error));
    EXPECT_NE(error.find("no such folder"), std::string::npos) << error;
    error.clear();
    // An image without pixels is refused with a message and leaves no file behind.
    EXPECT_FALSE(WritePng(Image{}, data.path() / "empty.png", error));
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(std::filesystem::exists(data.path() / "empty.png"));
}

}  // namespace
}  // namespace render_test
