#pragma once
// The order things are drawn in a frame: the scene through the main camera,
// then the overlays in registration order (the UI canvas, then the
// immediate-mode GUI pass). Each overlay draws with the GL context current
// and the framebuffer of the given size.

#include <functional>
#include <string>
#include <vector>

namespace platform {

class RenderPipeline {
public:
    using Overlay = std::function<void(int width, int height)>;
    // `order`: lower draws first (the canvas uses 100, the GUI pass 200).
    static void AddOverlay(std::string name, int order, Overlay draw);
    static void RemoveOverlay(const std::string& name);
    // Called by the renderer after the scene.
    static void DrawOverlays(int width, int height);

private:
    struct Entry {
        std::string name;
        int order;
        Overlay draw;
    };
    static std::vector<Entry>& Entries();
};

}  // namespace platform
