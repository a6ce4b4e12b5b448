#pragma once
// What a tool run in the game's window (the level editor) adds to the
// windowed run: the run keeps the window, renderer, replay, screenshot,
// hot reload, pacing and frame times; the tool starts its own first scene,
// works each frame between the runtime's frame and the overlays, and ends
// its own way. The platform knows tools only through this.

#include <string>

namespace platform {

class Runtime;
class Window;

class WindowedTool {
public:
    virtual ~WindowedTool() = default;

    std::string windowTitle = "Gloop";
    // False: the renderer keeps its own smoothing (edges and multisampling)
    // and the run never steps it down.
    bool gameSmoothing = true;

    // Once the runtime exists, in place of starting the first scene; false
    // ends the run with exitCode().
    virtual bool Start(Runtime& runtime, Window& window) = 0;
    // After the replay, the recording and hot reload are hooked up, before
    // the first frame: the tool may wrap the runtime's input hook to take
    // the pointer for itself.
    virtual void Started(Runtime&) {}
    // Each frame, after the runtime's and before the overlays are drawn.
    virtual void Frame(float deltaTime) = 0;
    // Once the frames ran out or the window closed, the runtime still there.
    virtual void Finish() {}
    virtual int exitCode() const { return 1; }
};

}  // namespace platform
