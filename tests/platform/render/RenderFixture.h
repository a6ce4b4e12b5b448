/*
 * Gives pixel tests their common steps: put shapes into a world, render it and compare colours
 * read back from the framebuffer. A test usually goes from MakeMaterial and Shape to Draw, then
 * picks a pixel with At or AtWorld and compares it through Near with the Bytes of the expected
 * colour. SetUp has to come first, since Shape needs the running world, Draw the window and
 * renderer, and AtWorld the camera. The window is shared by the whole program, while the renderer
 * and the runtime are made anew for each test.
 */
#pragma once
// A small offscreen GL window, a renderer, a camera at z = -10 looking along
// +z, and shapes made in code.

#include <memory>
#include <string>
#include <vector>

#include "platform/app/Screenshot.h"
#include "platform/app/Window.h"
#include "platform/core/Screen.h"
#include "platform/render/Camera.h"
#include "platform/render/Material.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/SceneRenderer.h"
#include "support/TestSupport.h"

namespace render_test {

using namespace platform;

struct Rgb {
    int r, g, b;
};

class RenderFixture : public testing_support::RuntimeTest {
protected:
    static constexpr int kWidth = 90;
    static constexpr int kHeight = 160;
    static constexpr Color kBackground{0.2f, 0.4f, 0.8f, 1};

    // One window for the whole test program: making a second GL context in
    // one process leaks inside the driver, which the sanitizer build reports.
    static Window* SharedWindow(std::string& error) {
        // Kept beside the window because opening is tried only once: after a failure, each later
        // test still gets the message.
        static std::string openError;
        // The initialiser runs on the first call alone. Releasing the pointer leaves the window
        // open until the process ends.
        static Window* shared = [] {
            Window::Options options;
            options.width = kWidth;
            options.height = kHeight;
            options.hidden = true;
            options.offscreen = true;
            options.vsync = false;
            return Window::Open(options, openError).release();
        }();
        error = openError;
        return shared;
    }

    void SetUp() override {
        std::string error;
        window = SharedWindow(error);
        ASSERT_TRUE(window) << error;
        // Comes after the window, whose GL context it draws with.
        renderer = std::make_unique<SceneRenderer>();
        ASSERT_TRUE(renderer->ok()) << renderer->error();
        StartRuntime();
        // The same pixel size that Draw renders and reads back.
        Screen::width = window->pixelWidth();
        Screen::height = window->pixelHeight();
        SceneObject* cam = runtime().world().Spawn("camera");
        cam->transform().SetPosition({0, 0, -10});
        camera = cam->AddComponent<Camera>();
        camera->backgroundColor = kBackground;
    }
    void TearDown() override {
        StopRuntime();
        renderer.reset();
    }

    // The fixture keeps a reference too, so a material outlives the shapes that a test destroys.
    std::shared_ptr<Material> MakeMaterial(Color color, const std::string& shader = "Unlit") {
        auto m = std::make_shared<Material>();
        m->shader = shader;
        m->SetColorMain(color);
        materials.push_back(m);
        return m;
    }
    // The shape's name also picks the built-in mesh, so it must be one that Mesh::Builtin knows.
    MeshRenderer* Shape(const std::string& shape, Vector3 position, float size,
                        std::shared_ptr<Material> material) {
        SceneObject* o = runtime().world().Spawn(shape);
        o->transform().SetPosition(position);
        o->transform().SetLocalScale(Vector3(size));
        o->AddComponent<MeshFilter>()->SetSharedMesh(Mesh::Builtin(shape));
        MeshRenderer* r = o->AddComponent<MeshRenderer>();
        r->SetSharedMaterial(std::move(material));
        return r;
    }
    Image Draw() {
        renderer->Render(runtime().world(), window->pixelWidth(), window->pixelHeight());
        return ReadFramebuffer(window->pixelWidth(), window->pixelHeight());
    }
    // The pixel where a world point lands.
    static Rgb At(const Image& image, int x, int y) {
        return {image.At(x, y, 0), image.At(x, y, 1), image.At(x, y, 2)};
    }
    // Screen y counts upward and image rows downward: with 160 rows, a screen y of 120 is row 39.
    // A point outside the view is clamped and reads the nearest border pixel.
    Rgb AtWorld(const Image& image, Vector3 world) const {
        const Vector3 s = camera->WorldToScreenPoint(world);
        const int x = std::clamp(static_cast<int>(s.x), 0, image.width - 1);
        const int y = std::clamp(image.height - 1 - static_cast<int>(s.y), 0, image.height - 1);
        return At(image, x, y);
    }
    // Rounds to the nearest byte, so 0.5 becomes 128. Channels are expected within 0 to 1, as
    // nothing clamps them.
    static Rgb Bytes(Color c) {
        return {static_cast<int>(c.r * 255 + 0.5f), static_cast<int>(c.g * 255 + 0.5f),
                static_cast<int>(c.b * 255 + 0.5f)};
    }

    Window* window = nullptr;
    std::unique_ptr<SceneRenderer> renderer;
    Camera* camera = nullptr;
    std::vector<std::shared_ptr<Material>> materials;
};

inline bool Near(Rgb a, Rgb b, int tolerance = 2) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance &&
           std::abs(a.b - b.b) <= tolerance;
}

// Lets GoogleTest messages print a pixel; it is found through the namespace of Rgb.
inline std::ostream& operator<<(std::ostream& os, Rgb c) {
    return os << "(" << c.r << "," << c.g << "," << c.b << ")";
}

}  // namespace render_test
