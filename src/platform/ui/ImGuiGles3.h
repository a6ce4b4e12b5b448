#pragma once
// Draws the GUI library's draw data with OpenGL ES 3.0. The library's own
// GL3 backend targets desktop GL and fails on ES contexts, so this is ours.
// Every call needs a current GL context.

#include <cstdint>
#include <map>
#include <string>

struct ImDrawData;

namespace platform::ui {

class ImGuiGles3 {
public:
    // Makes the program, buffers and the font texture on the current context.
    bool Init();
    // Drops the GL names without deleting them (their context is gone).
    void Forget();
    // Deletes the GL objects (their context must be current).
    void Shutdown();
    bool ready() const { return program_ != 0; }

    void Render(const ImDrawData& data);

    // A texture from RGBA8 pixels (rows top first); 0 on failure.
    static uint32_t CreateTexture(const unsigned char* rgba, int width, int height);

private:
    uint32_t program_ = 0;
    uint32_t vao_ = 0, vbo_ = 0, ebo_ = 0;
    uint32_t fontTexture_ = 0;
    int projLocation_ = -1, texLocation_ = -1;
};

}  // namespace platform::ui
