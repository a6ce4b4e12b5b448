// The backdrop fills windows of any shape, and smooth edges (multisampled,
// the edge pass, soft silhouettes): drawn into framebuffers of the window's
// odd shapes (landscape, narrow), read back as screenshots are.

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
        bool edgePass;
        bool blended;  // pixels between the two colours along the edges
    };
    const Case cases[] = {
        {0, false, false},  // hard edges
        {4, false, true},   // multisampled
        {4, true, true},    // multisampled: the edge pass is not needed
        {0, true, true},    // the edge pass
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.samples << " samples, edge pass " << c.edgePass);
        renderer->samples = c.samples;
        renderer->edgeSmoothing = c.edgePass;
        const Image shot = DrawAt(kWidth, kHeight);
        EXPECT_EQ(renderer->stats().samples, c.samples);
        EXPECT_EQ(renderer->stats().edgePass, c.edgePass && c.samples == 0);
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

TEST_F(BackdropAndSmoothingTest, TheEdgePassSoftensEdgesAndLeavesFlatAreasAsTheyWere) {
    // A turned square over the clear colour and a wall with a soft gradient
    // (a lit sphere): drawn with hard edges and again with the edge pass.
    SceneObject* square = Shape("Quad", {0, 1, 0}, 3, MakeMaterial({1, 0, 0, 1}))->gameObject();
    square->transform().SetRotation(glm::angleAxis(glm::radians(30.0f), Vector3(0, 0, 1)));
    Shape("Sphere", {0, -2.2f, 0}, 2, MakeMaterial({0.3f, 0.8f, 0.4f, 1}, "Lit"));
    renderer->samples = 0;
    renderer->edgeSmoothing = false;
    renderer->softSilhouettes = false;
    const Image hard = DrawAt(kWidth, kHeight);
    renderer->edgeSmoothing = true;
    const Image soft = DrawAt(kWidth, kHeight);
    ASSERT_TRUE(renderer->stats().edgePass);
    // A pixel is on an edge when its 3x3 neighbourhood in the hard picture
    // holds colours far apart in brightness.
    const auto luma = [&](int x, int y) {
        const Rgb p = At(hard, std::clamp(x, 0, kWidth - 1), std::clamp(y, 0, kHeight - 1));
        return 0.299 * p.r + 0.587 * p.g + 0.114 * p.b;
    };
    int edges = 0, softened = 0;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            double lo = 255, hi = 0;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx) {
                    lo = std::min(lo, luma(x + dx, y + dy));
                    hi = std::max(hi, luma(x + dx, y + dy));
                }
            const Rgb before = At(hard, x, y), after = At(soft, x, y);
            const bool same = before.r == after.r && before.g == after.g && before.b == after.b;
            if (hi - lo < 4) {
                // Flat areas, the sphere's gentle shading among them, are untouched.
                EXPECT_TRUE(same) << "flat pixel " << x << "," << y << ": " << before << " became "
                                  << after;
            } else if (hi - lo > 60) {
                ++edges;
                // An edge pixel takes a colour between its neighbours'.
                if (!same) ++softened;
            }
        }
    ASSERT_GT(edges, 40);
    EXPECT_GT(softened, edges / 3) << softened << " of " << edges << " edge pixels softened";
    // The pass keeps the picture's place and orientation: the square's middle
    // and a corner of the clear colour read as before.
    const Rgb middle = AtWorld(soft, {0, 1, 0});
    EXPECT_TRUE(Near(middle, {255, 0, 0})) << middle;
    EXPECT_TRUE(Near(At(soft, 0, 0), Bytes(kBackground))) << At(soft, 0, 0);
}

TEST_F(BackdropAndSmoothingTest, SoftSilhouettesBlendRoundOutlinesOverWhatIsBehind) {
    // A lit ball half over a wall and half over the clear colour, a see-
    // through glow behind its lower part (as inside the finish ring), drawn
    // without the ball, with hard edges and with soft silhouettes.
    Shape("Cube", {1.8f, 0, 3}, 3, MakeMaterial({0.1f, 0.7f, 0.2f, 1}, "Lit"));
    Shape("Quad", {0, -1.5f, 1.6f}, 2.5f, MakeMaterial({1, 0, 0.6f, 0.5f}));
    struct Case {
        const char* name;
        float smoothness;  // matte and glossy things go through programs of their own
    };
    const Case cases[] = {{"matte", 0.0f}, {"glossy", 0.6f}};
    renderer->samples = 0;
    renderer->edgeSmoothing = false;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto material = MakeMaterial({1, 0.55f, 0.1f, 1}, "Lit");
        material->SetFloat("_Smoothness", c.smoothness);
        MeshRenderer* ball = Shape("Sphere", {0, 0, 0}, 3, material);
        ball->SetEnabled(false);
        const Image behind = DrawAt(kWidth, kHeight);
        ball->SetEnabled(true);
        renderer->softSilhouettes = false;
        const Image hard = DrawAt(kWidth, kHeight);
        EXPECT_EQ(renderer->stats().softEdged, 0);
        renderer->softSilhouettes = true;
        const Image soft = DrawAt(kWidth, kHeight);
        EXPECT_EQ(renderer->stats().softEdged, 1) << "the wall keeps its edges";
        const auto same = [](Rgb a, Rgb b) { return a.r == b.r && a.g == b.g && a.b == b.b; };
        const auto covered = [&](int x, int y) {
            x = std::clamp(x, 0, kWidth - 1);
            y = std::clamp(y, 0, kHeight - 1);
            return !same(At(hard, x, y), At(behind, x, y));
        };
        int outline = 0, blended = 0, overWall = 0, overGlow = 0;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) {
                const Rgb under = At(behind, x, y), before = At(hard, x, y), after = At(soft, x, y);
                if (!covered(x, y)) {
                    // Past the outline nothing changes.
                    EXPECT_TRUE(same(after, under)) << x << "," << y << ": " << after;
                    continue;
                }
                bool inside = true;
                for (int dy = -2; dy <= 2; ++dy)
                    for (int dx = -2; dx <= 2; ++dx)
                        inside = inside && covered(x + dx, y + dy);
                if (inside) {
                    // The ball's face, two pixels in from its outline, as it was.
                    EXPECT_TRUE(same(after, before))
                        << x << "," << y << ": " << before << " became " << after;
                    continue;
                }
                bool edge = false;
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx)
                        edge = edge || !covered(x + dx, y + dy);
                if (!edge) continue;
                ++outline;
                // An outline pixel lies between the ball and what is behind it.
                const auto between = [](int v, int a, int b) {
                    return v >= std::min(a, b) - 2 && v <= std::max(a, b) + 2;
                };
                EXPECT_TRUE(between(after.r, before.r, under.r) &&
                            between(after.g, before.g, under.g) &&
                            between(after.b, before.b, under.b))
                    << x << "," << y << ": " << after << " not between " << before << " and "
                    << under;
                if (!same(after, before) && !same(after, under)) {
                    ++blended;
                    if (under.g > 100 && under.b < 100) ++overWall;
                    if (under.r > 100) ++overGlow;
                }
            }
        ASSERT_GT(outline, 30);
        EXPECT_GT(blended, outline / 3) << blended << " of " << outline << " outline pixels";
        // Its outline blends into the wall's colour and the glow's, drawn after both.
        EXPECT_GT(overWall, 3);
        EXPECT_GT(overGlow, 3);
        ball->gameObject()->SetActive(false);
    }
}

}  // namespace
}  // namespace render_test
