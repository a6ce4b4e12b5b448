#pragma once
// The two UI passes of the render pipeline: the canvases (order 100) and the
// immediate-mode GUI (order 200). Both draw through the GUI library's draw
// lists and our GLES 3 renderer. All GL work happens inside the pipeline's
// overlay calls, with the window's context current; headless runs never
// reach it.

namespace platform::ui {

class UiOverlays {
public:
    // Registers both passes (again, if they were removed). Cheap.
    static void Install();
    // Frees the GL objects; call with the context still current, before the
    // window destroys it.
    static void Shutdown();

    // The passes themselves, for the pipeline.
    static void DrawCanvases(int width, int height);
    static void DrawGui(int width, int height);
};

}  // namespace platform::ui
