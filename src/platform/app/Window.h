#pragma once
// The game's window: SDL2 with an OpenGL ES 3.0 context, current on the
// calling thread for the window's life. With SDL's "offscreen" video driver
// (or no display at all) the same code renders into an EGL pbuffer, which is
// how screenshots and render tests run without an X server.

#include <memory>
#include <string>

#include "platform/input/PointerCollector.h"
#include "platform/input/PointerEvents.h"

struct SDL_Window;

namespace platform {

class Window {
public:
    struct Options {
        std::string title = "Gloop";
        // Portrait, the design size halved.
        int width = 540;
        int height = 960;
        bool hidden = false;
        // Render without a display even when one is there.
        bool offscreen = false;
        bool vsync = true;
    };

    // Null with `error` set when SDL or the GL context cannot be made.
    static std::unique_ptr<Window> Open(const Options& options, std::string& error);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // Reads the pending events: pointer, resize, quit. Feeds the pointer
    // state for the frame and keeps Screen's size and sleep setting in step.
    // False once the window was asked to close.
    bool PollEvents();
    // Off while a recorded timeline drives the pointer instead.
    bool feedsPointer = true;
    // The text typed since the last PollEvents before this one (UTF-8, from
    // the system's text input: keyboard layouts and composed characters).
    const std::string& typedText() const { return typed_; }
    void SwapBuffers();

    int pixelWidth() const { return pixelWidth_; }
    int pixelHeight() const { return pixelHeight_; }
    bool closeRequested() const { return closeRequested_; }
    // "offscreen", "x11", "wayland"...
    std::string videoDriver() const;
    // The driver accepted a swap interval of one (swaps may wait for the display).
    bool vsync() const { return vsync_; }

private:
    Window() = default;
    void RefreshSize();

    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
    int pixelWidth_ = 0, pixelHeight_ = 0;
    bool closeRequested_ = false;
    std::string typed_;
    bool vsync_ = false;
    int appliedSleepTimeout_ = 0;
    PointerCollector pointer_;
    PointerEvents pointerEvents_{pointer_};
};

}  // namespace platform
