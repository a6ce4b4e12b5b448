#pragma once
// The editor's panels (toolbar, palette, inspector, problems) and what it
// draws over the view (selection, handles, problem marks, activation
// arrows), built with Dear ImGui in a context of its own. Building needs no
// GL, so the benchmark runs it headless; the window draws the result.

#include <string>
#include <vector>

#include "editor/EditorSession.h"
#include "platform/core/Fields.h"

struct ImGuiContext;
struct ImDrawData;

namespace editor {

// What the window tells the panels about the frame.
struct PanelInput {
    float width = 540, height = 960;  // the screen, in pixels
    float deltaTime = 1.0f / 60.0f;
    platform::Vector2 mouse{0};  // top left, y down
    bool held = false;
    float wheel = 0;
    // Key states by SDL scancode (null: none down).
    const unsigned char* keys = nullptr;
    int keyCount = 0;
    // Characters typed this frame (UTF-8), for the focused text field.
    std::string text;
};

// A palette entry: a label and the object entry it places.
struct PaletteEntry {
    std::string group, label;
    OrderedJson entry;
};
// Walls and shapes, every template under templates/devices and
// templates/items of `contentDir`, start points and the finish.
std::vector<PaletteEntry> MakePalette(const std::string& contentDir);

class EditorPanels {
public:
    explicit EditorPanels(std::vector<PaletteEntry> palette);
    ~EditorPanels();
    EditorPanels(const EditorPanels&) = delete;
    EditorPanels& operator=(const EditorPanels&) = delete;

    // Starts the frame: after this, wantsPointer() says whether the
    // pointer belongs to a panel.
    void Begin(const PanelInput& input);
    bool wantsPointer() const;
    bool wantsText() const;
    // Builds the panels and the marks over the view; the actions act on
    // `session` at once.
    void Build(EditorSession& session);
    // Ends the frame (the context current before Begin is current again);
    // the draw data stays until the next Begin.
    ImDrawData* End();
    ImGuiContext* context() const { return context_; }

private:
    void Toolbar(EditorSession& s);
    void Palette(EditorSession& s);
    void Inspector(EditorSession& s);
    void Problems(EditorSession& s);
    void Marks(EditorSession& s);
    // One field's widget; true with `value` changed when edited.
    bool FieldWidget(EditorSession& s, const platform::FieldInfo& info, OrderedJson& value);

    ImGuiContext* context_ = nullptr;
    ImGuiContext* outer_ = nullptr;  // current before Begin, put back by End
    std::vector<PaletteEntry> palette_;
    std::vector<std::string> templates_;  // for template fields
    float width_ = 540, height_ = 960;
    bool recordOnStart_ = false;  // Record pressed while editing: once the play begins
};

}  // namespace editor
