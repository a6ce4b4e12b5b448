/*
 * Opens an SDL window with its GL context, and once per frame turns pending system events into
 * pointer state, typed text, screen size and a close request. Open builds the window step by step,
 * and the destructor copes with one that is only partly built. PollEvents hands events it does not
 * treat itself to the pointer code, then closes the pointer's frame. Sizes reach the rest of the
 * program through the shared Screen values, which RefreshSize writes.
 */
#include "platform/app/Window.h"

#include <SDL.h>

#include "platform/core/Screen.h"

namespace platform {

std::unique_ptr<Window> Window::Open(const Options& options, std::string& error) {
    // SDL chooses its driver when video starts, so this hint has to come before the init call.
    if (options.offscreen) SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    // Touches are read as fingers; their mouse copies are dropped by PointerEvents.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "1");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error = std::string("SDL video: ") + SDL_GetError();
        return nullptr;
    }
    // Created only after the init succeeded, because its destructor gives the subsystem back on
    // every later return.
    std::unique_ptr<Window> w(new Window());
    // SDL applies these attributes when it creates the window and context, so they must be set
    // before both.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    // A multisampled scene resolves straight into the window only when the
    // two formats match, alpha included.
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (options.hidden) flags |= SDL_WINDOW_HIDDEN;
    w->window_ = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED,
                                  SDL_WINDOWPOS_CENTERED, options.width, options.height, flags);
    if (!w->window_) {
        error = std::string("SDL window: ") + SDL_GetError();
        return nullptr;  // the destructor gives the video subsystem back
    }
    w->context_ = SDL_GL_CreateContext(w->window_);
    if (!w->context_) {
        error = std::string("OpenGL ES 3.0 context: ") + SDL_GetError();
        return nullptr;
    }
    SDL_GL_MakeCurrent(w->window_, w->context_);
    // Answers 0 when the driver took it; whether swaps then really wait is
    // for the frame pacer to find out.
    w->vsync_ = SDL_GL_SetSwapInterval(options.vsync ? 1 : 0) == 0 && options.vsync;
    w->appliedSleepTimeout_ = Screen::sleepTimeout;
    w->RefreshSize();
    return w;
}

// The context goes before the window it was made for; either may be null when Open failed halfway.
Window::~Window() {
    if (context_) SDL_GL_DeleteContext(context_);
    if (window_) SDL_DestroyWindow(window_);
    SDL_EnableScreenSaver();
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

std::string Window::videoDriver() const {
    const char* name = SDL_GetCurrentVideoDriver();
    return name ? name : "";
}

// Window units and drawable pixels differ on dense displays: a 540x960 window at a scale of 2 has
// 1080x1920 pixels. The pointer code gets both sizes. Pixel sizes are kept at one or more, so code
// dividing by them never meets zero.
void Window::RefreshSize() {
    int w = 0, h = 0, pw = 0, ph = 0;
    SDL_GetWindowSize(window_, &w, &h);
    SDL_GL_GetDrawableSize(window_, &pw, &ph);
    pixelWidth_ = std::max(1, pw);
    pixelHeight_ = std::max(1, ph);
    pointer_.SetSizes(w, h, pixelWidth_, pixelHeight_);
    Screen::width = pixelWidth_;
    Screen::height = pixelHeight_;
}

bool Window::PollEvents() {
    SDL_Event e;
    // Cleared on each poll, so text lasts until the next one; several text events in one poll are
    // joined in order.
    typed_.clear();
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
            case SDL_QUIT:
                closeRequested_ = true;
                break;
            case SDL_TEXTINPUT:
                typed_ += e.text.text;
                break;
            case SDL_WINDOWEVENT:
                // Refreshed at once, so pointer events later in the same queue are handled with
                // the new sizes.
                if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) RefreshSize();
                if (e.window.event == SDL_WINDOWEVENT_CLOSE) closeRequested_ = true;
                break;
            default:
                pointerEvents_.Handle(e);
                break;
        }
    }
    // Called after the queue is drained, so one frame's state takes in all its events. A replay
    // turns it off, as the timeline feeds the pointer itself.
    if (feedsPointer) pointer_.EndFrame();
    // SDL is called only when the setting has changed since the last poll.
    if (Screen::sleepTimeout != appliedSleepTimeout_) {
        appliedSleepTimeout_ = Screen::sleepTimeout;
        if (appliedSleepTimeout_ == SleepTimeout::NeverSleep) {
            SDL_DisableScreenSaver();
        } else {
            SDL_EnableScreenSaver();
        }
    }
    // Nothing here clears the request, so once false, the answer stays false.
    return !closeRequested_;
}

void Window::SwapBuffers() {
    SDL_GL_SwapWindow(window_);
}

}  // namespace platform
