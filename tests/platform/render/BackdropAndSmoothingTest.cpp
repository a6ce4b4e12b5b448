// The backdrop fills windows of any shape, and multisampled edges: drawn
// into framebuffers of the window's odd shapes (landscape, narrow), read
// back as screenshots are.

#include "platform/render/RenderFixture.h"

namespace render_test {
namespace {

// A colour framebuffer with depth, bound for drawing and reading while alive.
struct Target {
    GLuint framebuffer = 0, color = 0, depth = 0;
    Target(int width, int height) {
        glGenFramebuffers(1, &framebuffer);
        glGenRenderbuffers(1, &color);
        glGenRenderbuffers(1, &depth);
        glBindRenderbuffer(GL_RENDERBUFFER, color);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
        glBindRenderbuffer(GL_RENDERBUFFER, depth);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth);
    }
    bool complete() const {
        return glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    }
    ~Target() {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glDeleteFramebuffers(1, &framebuffer);
        glDeleteRenderbuffers(1, &color);
        glDeleteRenderbuffers(1, &depth);
    }
};

class BackdropAndSmoothingTest : public RenderFixture {
protected:
    void TearDown() override {
        Screen::width = window->pixelWidth();
        Screen::height = window->pixelHeight();
        RenderFixture::TearDown();
    }
    // The scene drawn at this size into a framebuffer of its own, as the
    // window of that size would show it.
    Image DrawAt(int width, int height) {
        Target target(width, height);
        EXPECT_TRUE(target.complete());
        Screen::width = width;
        Screen::height = height;
        renderer->Render(runtime().world(), width, height);
        return ReadFramebuffer(width, height);
    }
};

TEST_F(BackdropAndSmoothingTest, TheBackdropFillsTheWindowWhateverItsShape) {
    // A level's backdrop: a portrait quad behind the walls that a portrait
    // window just sees across; red at its top fading to blue at its bottom.
    auto backdrop = MakeMaterial({1, 0, 0, 1}, "Backdrop");
    backdrop->SetColor("_BottomColor", {0, 0, 1, 1});
    SceneObject* quad = Shape("Quad", {0, 0, 3}, 1, backdrop)->gameObject();
    quad->transform().SetLocalScale({6, 10, 1});
    // A wall in front, which the backdrop must not cover.
    Shape("Cube", {0, 0, 0}, 1, MakeMaterial({0, 1, 0, 1}));
    struct Case {
        const char* name;
        int width, height;
        int samples;
    };
    const Case cases[] = {
        // The shapes of the window: design portrait, landscape, narrow.
        {"portrait", 54, 96, 0},
        {"landscape", 96, 54, 0},
        {"narrow", 40, 96, 0},
        // The same through the multisampled path.
        {"landscape, 4 samples", 96, 54, 4},
        {"narrow, 4 samples", 40, 96, 4},
    };
    const Rgb background = Bytes(kBackground);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        renderer->samples = c.samples;
        const Image shot = DrawAt(c.width, c.height);
        // Every corner is the backdrop's: reddish at the top, bluish below.
        for (int x : {0, c.width - 1}) {
            const Rgb top = At(shot, x, 0), bottom = At(shot, x, c.height - 1);
            EXPECT_FALSE(Near(top, background, 8)) << "top corner " << x << ": " << top;
            EXPECT_FALSE(Near(bottom, background, 8)) << "bottom corner " << x << ": " << bottom;
            EXPECT_GT(top.r, top.b + 40) << top;
            EXPECT_GT(bottom.b, bottom.r + 40) << bottom;
            EXPECT_EQ(top.g, 0);
            EXPECT_EQ(bottom.g, 0);
        }
        // The wall in front still shows at the middle.
        EXPECT_TRUE(Near(At(shot, c.width / 2, c.height / 2), {0, 255, 0}, 8))
            << At(shot, c.width / 2, c.height / 2);
    }
}

TEST_F(BackdropAndSmoothingTest, TheBackdropIsLeftOutWhileItsRendererIsOff) {
    auto backdrop = MakeMaterial({1, 0, 0, 1}, "Backdrop");
    MeshRenderer* quad = Shape("Quad", {0, 0, 3}, 12, backdrop);
    quad->SetEnabled(false);
    const Image shot = DrawAt(96, 54);
    EXPECT_TRUE(Near(At(shot, 0, 0), Bytes(kBackground))) << At(shot, 0, 0);
}

TEST_F(BackdropAndSmoothingTest, MultisampledEdgesBlendAndScreenshotsStayTrue) {
    // A large unlit square turned a little, so its edges cross pixel rows.
    SceneObject* square = Shape("Quad", {0, 0, 0}, 4, MakeMaterial({1, 0, 0, 1}))->gameObject();
    square->transform().SetRotation(glm::angleAxis(glm::radians(20.0f), Vector3(0, 0, 1)));
    const Rgb red{255, 0, 0}, background = Bytes(kBackground);
    struct Case {
        int samples;
        bool blended;  // pixels between the two colours along the edges
    };
    for (const Case& c : {Case{0, false}, Case{4, true}}) {
        SCOPED_TRACE(c.samples);
        renderer->samples = c.samples;
        const Image shot = DrawAt(kWidth, kHeight);
        EXPECT_EQ(renderer->stats().samples, c.samples);
        int between = 0;
        for (int y = 0; y < shot.height; ++y)
            for (int x = 0; x < shot.width; ++x) {
                const Rgb p = At(shot, x, y);
                if (!Near(p, red, 8) && !Near(p, background, 8)) ++between;
            }
        if (c.blended) {
            EXPECT_GT(between, 20) << "no smoothed edge pixels";
        } else {
            EXPECT_EQ(between, 0);
        }
        // Away from the edges the colours are exact, and the picture is the
        // right way up: the square's middle and the clear colour at a corner.
        EXPECT_TRUE(Near(At(shot, kWidth / 2, kHeight / 2), red))
            << At(shot, kWidth / 2, kHeight / 2);
        EXPECT_TRUE(Near(At(shot, 0, 0), background)) << At(shot, 0, 0);
    }
}

}  // namespace
}  // namespace render_test
