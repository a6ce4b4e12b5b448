/*
 * Draws the editor's panels and marks with Dear ImGui, in a context of its own, and turns clicks
 * and edits into calls on the session. A frame runs Begin, Build and End in that order: Begin
 * makes the context current and feeds it input, Build draws and acts, End renders and puts the
 * outer context back. The palette is a list of ready JSON entries made up front, which a click
 * hands to the session. The inspector lets each component type list its own fields and edits them
 * one by one through FieldWidget, which changes a JSON value that is then written to the document
 * by path.
 */
#include "editor/EditorPanels.h"

#include <imgui.h>

#include <SDL_scancode.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>

#include "platform/app/Runtime.h"
#include "platform/core/SceneObject.h"
#include "platform/scene/Registry.h"

namespace editor {

namespace {

namespace fs = std::filesystem;
using platform::FieldInfo;
using platform::FieldKind;
using platform::Vector2;

// When this file does not exist the constructor falls back to ImGui's built-in font, and kFontSize
// has no effect.
constexpr const char* kFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
// Small enough for the panels to leave the level in view at 540 x 960.
constexpr float kFontSize = 15;

// Some colours serve twice: this one also paints the scale handle, and kLink also frames the
// object a wire starts from.
const ImU32 kSelected = IM_COL32(255, 210, 40, 255);
const ImU32 kProblem = IM_COL32(240, 50, 50, 255);
const ImU32 kLink = IM_COL32(255, 140, 0, 230);
const ImU32 kAxisX = IM_COL32(230, 60, 60, 255);
const ImU32 kAxisY = IM_COL32(60, 200, 60, 255);
const ImU32 kRing = IM_COL32(70, 140, 255, 255);
// Takes the place of a handle's own colour while the pointer is on it or drags it.
const ImU32 kHot = IM_COL32(255, 255, 255, 255);

ImVec2 V(Vector2 v) {
    return ImVec2(v.x, v.y);
}

std::string Camel(std::string s) {
    // BigDoor becomes bigDoor, and empty text stays empty. The inner cast is needed because
    // std::tolower is undefined for negative char values.
    if (!s.empty()) s[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(s[0])));
    return s;
}

// Builds the entry of a box-shaped wall. The collider measures 1 x 1 x 1, so the scale alone sets
// its size: a scale of 2, 0.5, 1.2 gives a collider 2 wide and 0.5 high. The rotation is left out
// when the angle is 0.
OrderedJson Wall(const char* id, platform::Vector3 scale, float angle) {
    OrderedJson e{{"id", id}, {"layer", "Walls"}, {"tag", "Walls"}};
    if (angle != 0) e["rotation"] = {0, 0, angle};
    e["scale"] = {scale.x, scale.y, scale.z};
    e["components"] = {
        {{"type", "BoxCollider"}, {"size", {1, 1, 1}}},
        {{"type", "MeshFilter"}, {"mesh", "Cube"}},
        {{"type", "MeshRenderer"}, {"materials", {{{"asset", "materials/Wall.json"}}}}}};
    return e;
}

OrderedJson ToOrdered(const platform::Json& j) {
    // Goes through text to get from one JSON type to the other.
    return OrderedJson::parse(j.dump());
}

// A template's root id, by which its instance's overrides name the root.
std::string TemplateRootId(const std::string& path) {
    // Empty text stands for each failure: no runtime, no such template, or a template without
    // objects.
    if (!platform::Runtime::Exists()) return "";
    std::string error;
    platform::Template* t = platform::Runtime::Get().content().LoadTemplate(path, error);
    if (!t || !t->document().contains("objects") || t->document()["objects"].empty()) return "";
    return t->document()["objects"][0].value("id", "");
}

// The authored value of a component inside a template, or null.
OrderedJson TemplateValue(const std::string& path, const std::string& type,
                          const std::string& field) {
    if (!platform::Runtime::Exists()) return nullptr;
    std::string error;
    platform::Template* t = platform::Runtime::Get().content().LoadTemplate(path, error);
    if (!t) return nullptr;
    const platform::Json& root = t->document()["objects"][0];
    // Looks at the root's own components; the first one of this type that holds the field wins. A
    // null answer sends the inspector on to the type's default.
    for (const platform::Json& c : root.value("components", platform::Json::array()))
        if (c.value("type", "") == type && c.contains(field)) return ToOrdered(c[field]);
    return nullptr;
}

// Fills up to n numbers and leaves the rest of `out` as the caller set it. A colour of three
// numbers read into 1, 1, 1, 1 thus keeps its alpha of 1. An element that is not a number is
// passed over; only a value that is no array gives false.
bool ReadFloats(const OrderedJson& v, float* out, int n) {
    if (!v.is_array()) return false;
    for (int i = 0; i < n && i < static_cast<int>(v.size()); ++i)
        if (v[static_cast<size_t>(i)].is_number()) out[i] = v[static_cast<size_t>(i)].get<float>();
    return true;
}

OrderedJson Floats(const float* v, int n) {
    OrderedJson a = OrderedJson::array();
    // Rounds to three decimals, which keeps float noise out of the level file: 0.12345 is written
    // as 0.123.
    for (int i = 0; i < n; ++i)
        a.push_back(ContentNumber(std::round(v[i] * 1000.0f) / 1000.0f));
    return a;
}

}  // namespace

// Entries of one group must stand next to each other, because the palette window starts a new
// header whenever the group changes.
std::vector<PaletteEntry> MakePalette(const std::string& contentDir) {
    std::vector<PaletteEntry> out;
    out.push_back({"Walls and shapes", "Wall", Wall("wall", {2, 0.5f, 1.2f}, 0)});
    out.push_back({"Walls and shapes", "Post", Wall("wall", {0.5f, 2, 1.2f}, 0)});
    out.push_back({"Walls and shapes", "Block", Wall("wall", {1, 1, 1.2f}, 0)});
    out.push_back({"Walls and shapes", "Slope", Wall("wall", {2, 0.4f, 1.2f}, 30)});
    for (const char* folder : {"devices", "items"}) {
        std::vector<std::string> stems;
        // With the error code a missing folder gives no entries instead of an exception.
        std::error_code ec;
        for (const auto& e :
             fs::directory_iterator(fs::path(contentDir) / "templates" / folder, ec))
            if (e.path().extension() == ".json") stems.push_back(e.path().stem().string());
        // Directory order is unspecified, so the names are sorted to keep the palette the same on
        // each run.
        std::sort(stems.begin(), stems.end());
        // BigDoor.json under devices becomes the label BigDoor, the id bigDoor and the template
        // path templates/devices/BigDoor.json.
        for (const std::string& stem : stems)
            out.push_back({folder == std::string("devices") ? "Devices" : "Items", stem,
                           OrderedJson{{"id", Camel(stem)},
                                       {"template", "templates/" + std::string(folder) + "/" +
                                                        stem + ".json"}}});
    }
    out.push_back({"Level", "Start point", OrderedJson{{"id", "start"}, {"tag", "Start"}}});
    // The finish is a trigger box, which reports a touch without blocking the ball, with the
    // component that handles it on the same object.
    out.push_back(
        {"Level", "Finish",
         OrderedJson{{"id", "finish"},
                     {"layer", "Triggers"},
                     {"tag", "Finish"},
                     {"components",
                      {{{"type", "BoxCollider"}, {"size", {1.1, 1.2, 2}}, {"isTrigger", true}},
                       {{"type", "FinishTrigger"}}}}}});
    return out;
}

EditorPanels::EditorPanels(std::vector<PaletteEntry> palette) : palette_(std::move(palette)) {
    // Remembered before our context is made, since CreateContext makes the new one current when
    // there was none.
    ImGuiContext* previous = ImGui::GetCurrentContext();
    context_ = ImGui::CreateContext();
    ImGui::SetCurrentContext(context_);
    ImGuiIO& io = ImGui::GetIO();
    // No settings file is read or written, so the windows start in the layout set below on each
    // run; the next line does the same for ImGui's log file.
    io.IniFilename = nullptr;
    io.LogFilename = nullptr;
    std::error_code ec;
    if (fs::exists(kFont, ec))
        io.Fonts->AddFontFromFileTTF(kFont, kFontSize);
    else
        io.Fonts->AddFontDefault();
    unsigned char* pixels = nullptr;
    int w = 0, h = 0;
    io.Fonts->GetTexDataAsRGBA32(&pixels, &w, &h);  // built now: the panels also run without GL
    // ImGui looks its keys up in KeysDown by these indices. Begin fills that array by SDL
    // scancode, so the map must hold scancodes as well.
    io.KeyMap[ImGuiKey_Backspace] = SDL_SCANCODE_BACKSPACE;
    io.KeyMap[ImGuiKey_Enter] = SDL_SCANCODE_RETURN;
    io.KeyMap[ImGuiKey_Delete] = SDL_SCANCODE_DELETE;
    io.KeyMap[ImGuiKey_LeftArrow] = SDL_SCANCODE_LEFT;
    io.KeyMap[ImGuiKey_RightArrow] = SDL_SCANCODE_RIGHT;
    io.KeyMap[ImGuiKey_Tab] = SDL_SCANCODE_TAB;
    ImGui::StyleColorsDark();
    ImGuiStyle& style = ImGui::GetStyle();
    style.WindowRounding = 4;
    style.FramePadding = ImVec2(5, 3);
    style.ItemSpacing = ImVec2(6, 4);
    // Slightly transparent, so that the level shows through the panels.
    style.Colors[ImGuiCol_WindowBg].w = 0.86f;
    // Without a runtime there is no content root, the list stays empty and a template field offers
    // no choice but none.
    if (platform::Runtime::Exists()) {
        const fs::path root = platform::Runtime::Get().content().root();
        for (const auto& e : fs::recursive_directory_iterator(root / "templates", ec))
            if (e.path().extension() == ".json")
                templates_.push_back(fs::relative(e.path(), root).generic_string());
        // Sorted for the drop-down, as the folder walk has no set order.
        std::sort(templates_.begin(), templates_.end());
    }
    // Left as it was (also when none was current): a context made after
    // ours must become current itself, or it would fill our font atlas.
    ImGui::SetCurrentContext(previous);
}

EditorPanels::~EditorPanels() {
    if (context_) ImGui::DestroyContext(context_);
}

void EditorPanels::Begin(const PanelInput& in) {
    // Kept until End, which makes it current again.
    outer_ = ImGui::GetCurrentContext();
    ImGui::SetCurrentContext(context_);
    ImGuiIO& io = ImGui::GetIO();
    width_ = in.width;
    height_ = in.height;
    io.DisplaySize = ImVec2(in.width, in.height);
    // ImGui requires a time step above zero, so a frame of no length, as in a paused run, is given
    // a tiny one.
    io.DeltaTime = std::max(in.deltaTime, 1e-4f);
    io.MousePos = V(in.mouse);
    io.MouseDown[0] = in.held;
    io.MouseWheel = in.wheel;
    // Each entry is written every frame. Keys past the caller's count, or all of them when no keys
    // are passed, become false, so none stays stuck down.
    for (int i = 0; i < 512; ++i)
        io.KeysDown[i] = in.keys && i < in.keyCount && in.keys[i];
    if (in.keys) {
        // True when either key of a left and right pair is down; the count is checked first, so
        // the caller's array is not read past its end.
        const auto down = [&](int a, int b) {
            return (a < in.keyCount && in.keys[a]) || (b < in.keyCount && in.keys[b]);
        };
        io.KeyCtrl = down(SDL_SCANCODE_LCTRL, SDL_SCANCODE_RCTRL);
        io.KeyShift = down(SDL_SCANCODE_LSHIFT, SDL_SCANCODE_RSHIFT);
    }
    // Typed text comes apart from the keys, because the characters depend on the keyboard layout
    // and scancodes do not.
    if (!in.text.empty()) io.AddInputCharactersUTF8(in.text.c_str());
    ImGui::NewFrame();
}

bool EditorPanels::wantsPointer() const {
    // Leaves the panels' context current, so the call belongs between Begin and End. The answer is
    // worked out by NewFrame from the mouse given to Begin, which is why it can be asked before
    // Build.
    ImGui::SetCurrentContext(context_);
    return ImGui::GetIO().WantCaptureMouse;
}

bool EditorPanels::wantsText() const {
    ImGui::SetCurrentContext(context_);
    // True while a text field has the keyboard. The app asks this before it lets Delete erase the
    // selected objects.
    return ImGui::GetIO().WantTextInput;
}

// The returned data belongs to the panels' context and is good until the next Begin. It is drawn
// later, by the overlay, after the outer context is back.
ImDrawData* EditorPanels::End() {
    ImGui::SetCurrentContext(context_);
    ImGui::Render();
    ImDrawData* data = ImGui::GetDrawData();
    ImGui::SetCurrentContext(outer_);
    return data;
}

void EditorPanels::Build(EditorSession& s) {
    ImGui::SetCurrentContext(context_);
    // A recording asked for while editing waits here until the play-test is really in play. The
    // next line drops the wish when there is no play-test, so a later one does not start recording
    // by itself.
    if (recordOnStart_ && s.inPlay()) s.StartRecording(), recordOnStart_ = false;
    if (!s.playing()) recordOnStart_ = false;
    // The marks go to the background list, so they lie under the panels.
    Marks(s);
    Toolbar(s);
    // During a play-test the toolbar is the one panel left, and the level cannot be edited from
    // here.
    if (s.playing()) return;
    Palette(s);
    Inspector(s);
    Problems(s);
}

void EditorPanels::Toolbar(EditorSession& s) {
    ImGui::SetNextWindowPos(ImVec2(0, 0));
    // A height of 0 lets ImGui fit the bar to its contents, while the width stays that of the
    // screen.
    ImGui::SetNextWindowSize(ImVec2(width_, 0));
    ImGui::Begin("##toolbar", nullptr,
                 ImGuiWindowFlags_NoTitleBar | ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoMove |
                     ImGuiWindowFlags_AlwaysAutoResize | ImGuiWindowFlags_NoSavedSettings);
    if (s.playing()) {
        if (ImGui::Button("Stop (F5)")) s.StopPlay();
        ImGui::SameLine();
        // Greyed out until play has begun and again while a recording runs, so it cannot be
        // started twice.
        ImGui::BeginDisabled(!s.inPlay() || s.recording());
        if (ImGui::Button(s.recording() ? "Recording" : "Record")) s.StartRecording();
        ImGui::EndDisabled();
        ImGui::SameLine();
        ImGui::TextUnformatted(s.status().c_str());
        ImGui::End();
        return;
    }
    // The star marks unsaved changes.
    if (ImGui::Button(s.history().dirty() ? "Save*" : "Save")) {
        std::string error;
        s.Save(error);
    }
    ImGui::SameLine();
    // The button stays in place but takes no clicks while there is nothing to undo; each
    // BeginDisabled needs its EndDisabled, whatever the condition was.
    ImGui::BeginDisabled(!s.history().canUndo());
    if (ImGui::Button("Undo")) s.Undo();
    ImGui::EndDisabled();
    ImGui::SameLine();
    ImGui::BeginDisabled(!s.history().canRedo());
    if (ImGui::Button("Redo")) s.Redo();
    ImGui::EndDisabled();
    ImGui::SameLine();
    // Going back to Select also forgets a half-made wire, so its source is no longer framed by
    // Marks.
    if (ImGui::RadioButton("Select", s.tool == Tool::Select))
        s.tool = Tool::Select, s.wireSource.clear();
    ImGui::SameLine();
    if (ImGui::RadioButton("Wire", s.tool == Tool::Wire)) s.tool = Tool::Wire;
    ImGui::SameLine();
    if (ImGui::Button("Play (F5)")) s.StartPlay();
    ImGui::SameLine();
    // Recording needs the play-test: it starts it.
    if (ImGui::Button("Record")) s.StartPlay(), recordOnStart_ = true;
    ImGui::SetNextItemWidth(90);
    // Dragging keeps the grid step between 0 and 2 and the angle step below between 0 and 90
    // degrees.
    ImGui::DragFloat("grid", &s.gridStep, 0.01f, 0.0f, 2.0f, "%.2f");
    ImGui::SameLine();
    ImGui::SetNextItemWidth(90);
    ImGui::DragFloat("angle", &s.angleStep, 0.5f, 0.0f, 90.0f, "%.0f deg");
    ImGui::SameLine();
    // Shows the last status, or the file name when there is none. The text goes through a %s
    // format so that a percent sign in it is printed as it is.
    ImGui::TextDisabled("%s", s.status().empty() ? s.file().c_str() : s.status().c_str());
    ImGui::End();
}

void EditorPanels::Palette(EditorSession& s) {
    // At most 190 wide, less on a narrow screen: 540 gives 162.
    const float w = std::min(190.0f, width_ * 0.3f);
    // Set the first time only, so the window can be moved and sized afterwards. It starts below
    // the toolbar.
    ImGui::SetNextWindowPos(ImVec2(0, 62), ImGuiCond_Once);
    ImGui::SetNextWindowSize(ImVec2(w, height_ * 0.36f), ImGuiCond_Once);
    ImGui::Begin("Palette", nullptr, ImGuiWindowFlags_NoSavedSettings);
    std::string group;
    bool open = false;
    for (size_t i = 0; i < palette_.size(); ++i) {
        const PaletteEntry& e = palette_[i];
        // A change of group starts a new header, and its open state holds for the entries until
        // the next change.
        if (e.group != group) {
            group = e.group;
            open = ImGui::CollapsingHeader(group.c_str(),
                                           group == "Walls and shapes" || group == "Level"
                                               ? ImGuiTreeNodeFlags_DefaultOpen
                                               : 0);
        }
        if (!open) continue;
        // The index keeps entries with equal labels apart, as ImGui tells widgets apart by label
        // and id stack.
        ImGui::PushID(static_cast<int>(i));
        if (ImGui::Selectable(e.label.c_str())) s.Place(e.entry);
        ImGui::PopID();
    }
    ImGui::End();
}

// Draws the widget for one field and returns true only in a frame where the user changed it;
// `value` then holds the new JSON and the caller writes it back. On false the caller must not
// write, since a record may have been turned into an empty object just for drawing. Lists and
// records call this again for their parts.
bool EditorPanels::FieldWidget(EditorSession& s, const FieldInfo& info, OrderedJson& value) {
    // List items have no name, so they get a hidden label; the index pushed by the list keeps them
    // apart.
    const char* label = info.name.empty() ? "##item" : info.name.c_str();
    switch (info.kind) {
        case FieldKind::Number: {
            float f = value.is_number() ? value.get<float>() : 0;
            if (!ImGui::DragFloat(label, &f, 0.01f)) return false;
            // Rounded to three decimals like the vectors: 0.1237 becomes 0.124.
            value = ContentNumber(std::round(f * 1000.0f) / 1000.0f);
            return true;
        }
        case FieldKind::Enumeration:
            if (!info.members.empty()) {
                // A value that is no whole number counts as 0 here and is left as it is unless
                // another member is picked.
                const long long current = value.is_number_integer() ? value.get<long long>() : 0;
                long long chosen = current;
                if (ImGui::BeginCombo(label, platform::EnumerationLabel(info, current).c_str())) {
                    for (const platform::EnumMember& m : info.members) {
                        // True for a power of two: 4 & 3 is 0, so 4 is a single flag, while 3 & 2
                        // is 2, so 3 is a named set. Such a set, and zero, is offered as a plain
                        // choice that replaces the whole value.
                        const bool oneFlag = m.value > 0 && (m.value & (m.value - 1)) == 0;
                        if (info.flags && oneFlag) {
                            // Each flag on its own; the named sets below pick several at once.
                            bool on = (chosen & m.value) != 0;
                            if (ImGui::Checkbox(m.name, &on))
                                chosen = on ? chosen | m.value : chosen & ~m.value;
                        } else if (ImGui::Selectable(m.name, m.value == chosen)) {
                            chosen = m.value;
                        }
                    }
                    ImGui::EndCombo();
                }
                // Compared at the end, so opening the list or picking the current member again is
                // no edit.
                if (chosen == current) return false;
                value = chosen;
                return true;
            }
            // An enumeration that lists no members is edited as a plain whole number.
            [[fallthrough]];
        case FieldKind::Whole:
        case FieldKind::LayerMask: {
            // A value of another kind, such as a string, is shown as text and not edited, so it is
            // not overwritten by a number. Null starts from 0.
            if (!value.is_number() && !value.is_null()) {
                ImGui::Text("%s: %s", label, value.dump().c_str());
                return false;
            }
            int n = value.is_number() ? value.get<int>() : 0;
            if (!ImGui::InputInt(label, &n)) return false;
            value = n;
            return true;
        }
        case FieldKind::Boolean: {
            bool b = value.is_boolean() && value.get<bool>();
            if (!ImGui::Checkbox(label, &b)) return false;
            value = b;
            return true;
        }
        case FieldKind::Colour: {
            float c[4] = {1, 1, 1, 1};
            if (value.is_string()) {
                // The defaults cover parts the text leaves out: #ff8000 sets red, green and blue
                // and keeps alpha at 255, which gives about 1, 0.5, 0, 1.
                unsigned r = 255, g = 255, b = 255, a = 255;
                std::sscanf(value.get<std::string>().c_str(), "#%02x%02x%02x%02x", &r, &g, &b, &a);
                c[0] = r / 255.0f, c[1] = g / 255.0f, c[2] = b / 255.0f, c[3] = a / 255.0f;
            } else {
                ReadFloats(value, c, 4);
            }
            if (!ImGui::ColorEdit4(label, c)) return false;
            // An edited colour is written as numbers, also when it was text before. A list of
            // three stays a list of three; otherwise alpha is written too.
            value = Floats(c, value.is_array() && value.size() == 3 ? 3 : 4);
            return true;
        }
        case FieldKind::Vector2:
        case FieldKind::Vector3:
        case FieldKind::Vector4:
        case FieldKind::Rotation: {
            // A rotation is edited as three angles, like a Vector3 but in steps of 1 instead of
            // 0.01.
            const int n = info.kind == FieldKind::Vector2   ? 2
                          : info.kind == FieldKind::Vector4 ? 4
                                                            : 3;
            float v[4] = {0, 0, 0, 0};
            ReadFloats(value, v, n);
            const bool changed =
                n == 2   ? ImGui::DragFloat2(label, v, 0.01f)
                : n == 3 ? ImGui::DragFloat3(label, v, info.kind == FieldKind::Rotation ? 1 : 0.01f)
                         : ImGui::DragFloat4(label, v, 0.01f);
            if (!changed) return false;
            value = Floats(v, n);
            return true;
        }
        case FieldKind::Reference: {
            // A reference is an object with the target's id under `ref`; null or anything else
            // that is no object shows as none.
            const std::string now = value.is_object() ? value.value("ref", "") : "";
            bool changed = false;
            if (ImGui::BeginCombo(label, now.empty() ? "(none)" : now.c_str())) {
                if (ImGui::Selectable("(none)", now.empty())) value = nullptr, changed = true;
                for (const std::string& id : s.document().Ids()) {
                    // Every id must be drawn, so the loop goes on past the ones not clicked.
                    if (!ImGui::Selectable(id.c_str(), id == now)) continue;
                    // A fresh object is built for the new target, and the component named in the
                    // old reference is carried over.
                    OrderedJson ref{{"ref", id}};
                    if (value.is_object() && value.contains("component"))
                        ref["component"] = value["component"];
                    value = ref;
                    changed = true;
                }
                ImGui::EndCombo();
            }
            return changed;
        }
        case FieldKind::Template: {
            const std::string now = value.is_object() ? value.value("template", "") : "";
            bool changed = false;
            if (ImGui::BeginCombo(label, now.empty() ? "(none)" : now.c_str())) {
                if (ImGui::Selectable("(none)", now.empty())) value = nullptr, changed = true;
                // The choices are the paths gathered by the constructor, so a template added later
                // is not listed.
                for (const std::string& t : templates_)
                    if (ImGui::Selectable(t.c_str(), t == now))
                        value = OrderedJson{{"template", t}}, changed = true;
                ImGui::EndCombo();
            }
            return changed;
        }
        case FieldKind::Asset:
            // Shown but not editable.
            ImGui::Text("%s: %s", label,
                        value.is_object() ? value.value("asset", "").c_str() : "(none)");
            return false;
        case FieldKind::Text:
        case FieldKind::ContentPath: {
            if (!value.is_string() && !value.is_null()) {
                ImGui::Text("%s: %s", label, value.dump().c_str());
                return false;
            }
            // The zeroed buffer takes at most 1023 bytes of text, which leaves a closing zero for
            // ImGui.
            std::array<char, 1024> text{};
            if (value.is_string())
                value.get_ref<const std::string&>().copy(text.data(), text.size() - 1);
            if (!ImGui::InputText(label, text.data(), text.size())) return false;
            value = std::string(text.data());
            return true;
        }
        case FieldKind::List: {
            const size_t n = value.is_array() ? value.size() : 0;
            // The label serves as the node's id and the count is only shown, so the node stays
            // open when the count changes. A closed node draws no items and reports no change.
            if (!ImGui::TreeNode(label, "%s (%zu)", label, n)) return false;
            bool changed = false;
            for (size_t i = 0; i < n; ++i) {
                ImGui::PushID(static_cast<int>(i));
                // The widget call stands before the `||` on purpose: the other way round, a change
                // in one item would skip drawing the items after it in that frame.
                changed = FieldWidget(s, info.items[0], value[i]) || changed;
                ImGui::PopID();
            }
            if (n > 0 && ImGui::SmallButton("remove last")) value.erase(n - 1), changed = true;
            ImGui::TreePop();
            return changed;
        }
        case FieldKind::Record: {
            if (!ImGui::TreeNode(label)) return false;
            bool changed = false;
            // A missing record needs to be an object before its fields can be looked up by name.
            if (!value.is_object()) value = OrderedJson::object();
            for (const FieldInfo& inner : info.items) {
                // Worked on as a copy and stored only on a change, so fields the author left out
                // are not added as nulls.
                OrderedJson v = value.contains(inner.name) ? value[inner.name] : OrderedJson();
                if (FieldWidget(s, inner, v)) value[inner.name] = v, changed = true;
            }
            ImGui::TreePop();
            return changed;
        }
    }
    return false;
}

void EditorPanels::Inspector(EditorSession& s) {
    // At most 320 wide and set against the right edge; a screen 540 wide gives about 238.
    const float w = std::min(320.0f, width_ * 0.44f);
    ImGui::SetNextWindowPos(ImVec2(width_ - w, 62), ImGuiCond_Once);
    ImGui::SetNextWindowSize(ImVec2(w, height_ * 0.42f), ImGuiCond_Once);
    ImGui::Begin("Inspector", nullptr, ImGuiWindowFlags_NoSavedSettings);
    if (s.selection.empty()) {
        ImGui::TextWrapped("Click an object. Shift adds to the selection.");
        ImGui::End();
        return;
    }
    // With several objects selected, the fields shown and edited are those of the first.
    const std::string id = s.selection.front();
    const OrderedJson* entry = s.document().Find(id);
    // The selection can name an object the document no longer holds; the window must still be
    // ended before leaving.
    if (!entry) {
        ImGui::End();
        return;
    }
    ImGui::Text("%s%s", id.c_str(), s.selection.size() > 1 ? " (+ more)" : "");
    if (entry->contains("template"))
        ImGui::TextDisabled("%s", (*entry)["template"].get<std::string>().c_str());
    ImGui::PushItemWidth(-80);
    // The pose, as every object has one.
    struct PoseRow {
        const char* key;
        FieldKind kind;
        platform::Vector3 value;
    };
    // Read through the document's own getters and not from the entry, so a row has its three
    // numbers also where the entry does not spell them out.
    const PoseRow rows[] = {{"position", FieldKind::Vector3, s.document().Position(id)},
                            {"rotation", FieldKind::Rotation, s.document().Rotation(id)},
                            {"scale", FieldKind::Vector3, s.document().Scale(id)}};
    for (const PoseRow& row : rows) {
        OrderedJson v = OrderedJson::array({row.value.x, row.value.y, row.value.z});
        if (FieldWidget(s, FieldInfo{row.key, row.kind, {}, {}}, v))
            s.Do(s.document().SetField(id, std::string("/") + row.key, v), true);
    }
    // Components, each field from its type's own Describe.
    const auto fields = [&](const std::string& type,
                            const std::function<OrderedJson(const std::string&)>& current,
                            const std::function<std::string(const std::string&)>& pointer) {
        // Draws the fields of one component type. `current` fetches a field's authored value and
        // `pointer` gives the path an edit is written to, which lets template instances and plain
        // objects share this code.
        const platform::Registry::Entry* e = platform::Registry::Find(type);
        if (!e) return ImGui::TextDisabled("%s: not a known type", type.c_str());
        // A throwaway component, made to be asked: the lister collects its fields and their kinds,
        // the writer its default values.
        auto sample = e->create();
        platform::Fields lister = platform::Fields::Lister();
        sample->Describe(lister);
        platform::Fields writer = platform::Fields::Writer();
        sample->Describe(writer);
        for (const FieldInfo& info : lister.infos()) {
            // A field without an authored value shows the type's default. That is display only,
            // since nothing is written before the user edits it. References and lists get no
            // default and appear as none or as zero items.
            OrderedJson v = current(info.name);
            if (v.is_null() && writer.written().contains(info.name) &&
                info.kind != FieldKind::Reference && info.kind != FieldKind::List)
                v = ToOrdered(writer.written()[info.name]);
            if (FieldWidget(s, info, v))
                s.Do(s.document().SetField(id, pointer(info.name), v), true);
        }
    };
    // An instance of a template holds only overrides in its entry, so the list of components is
    // taken from the live object; with no such object only the pose is shown.
    if (entry->contains("template")) {
        const std::string path = (*entry)["template"].get<std::string>();
        const std::string inner = TemplateRootId(path);
        if (platform::SceneObject* o = s.ObjectOf(id)) {
            int n = 0;
            for (const auto& c : o->components()) {
                const std::string type(platform::Registry::NameOf(*c));
                // A component whose type has no registered name cannot be looked up or overridden
                // by name, so it is passed over.
                if (type.empty()) continue;
                ImGui::PushID(n++);
                if (ImGui::CollapsingHeader(type.c_str(), ImGuiTreeNodeFlags_DefaultOpen)) {
                    // Overrides are addressed by the template's root id, then by component type,
                    // then by field, so an edit lands in the instance and leaves the template file
                    // alone.
                    const std::string base = "/overrides/" + PointerStep(inner) + "/components/" +
                                             PointerStep(type) + "/";
                    fields(
                        type,
                        [&](const std::string& f) {
                            // The instance's own override comes first, then the value written in
                            // the template; if both are missing, `fields` falls back to the type's
                            // default.
                            const OrderedJson::json_pointer p(base + f);
                            return entry->contains(p) ? entry->at(p) : TemplateValue(path, type, f);
                        },
                        [&](const std::string& f) { return base + f; });
                }
                ImGui::PopID();
            }
        }
    } else if (entry->contains("components")) {
        const OrderedJson& comps = (*entry)["components"];
        for (size_t i = 0; i < comps.size(); ++i) {
            const std::string type = comps[i].value("type", "");
            // Two components may have fields of the same name, and the index keeps their widgets
            // apart.
            ImGui::PushID(static_cast<int>(i));
            if (ImGui::CollapsingHeader(type.c_str(), ImGuiTreeNodeFlags_DefaultOpen))
                fields(
                    type,
                    [&](const std::string& f) {
                        return comps[i].contains(f) ? comps[i][f] : OrderedJson();
                    },
                    [&](const std::string& f) {
                        // Plain components are addressed by their place in the list, so the field
                        // size of the second one is written to /components/1/size.
                        return "/components/" + std::to_string(i) + "/" + f;
                    });
            ImGui::PopID();
        }
    }
    ImGui::PopItemWidth();
    ImGui::End();
}

void EditorPanels::Problems(EditorSession& s) {
    // At least 80 high; a screen 960 high gives about 86.
    const float h = std::max(80.0f, height_ * 0.09f);
    ImGui::SetNextWindowPos(ImVec2(0, height_ - h), ImGuiCond_Once);
    ImGui::SetNextWindowSize(ImVec2(width_, h), ImGuiCond_Once);
    char title[64];
    // ImGui takes the part after ### as the window's identity, so the window keeps its place while
    // the count in its title changes.
    std::snprintf(title, sizeof title, "Problems (%zu)###problems", s.problems().size());
    ImGui::Begin(title, nullptr, ImGuiWindowFlags_NoSavedSettings);
    if (s.problems().empty()) ImGui::TextDisabled("None: the level passes every check.");
    for (size_t i = 0; i < s.problems().size(); ++i) {
        const LevelProblem& p = s.problems()[i];
        ImGui::PushID(static_cast<int>(i));
        ImGui::PushStyleColor(ImGuiCol_Text, IM_COL32(255, 120, 110, 255));
        // A click selects the object at fault; a problem without an object id does nothing when
        // clicked.
        if (ImGui::Selectable(p.Text().c_str()) && !p.objectId.empty()) s.selection = {p.objectId};
        ImGui::PopStyleColor();
        ImGui::PopID();
    }
    ImGui::End();
}

void EditorPanels::Marks(EditorSession& s) {
    ImDrawList& d = *ImGui::GetBackgroundDrawList();
    if (s.playing()) return;
    const auto rect = [&](const EditorSession::Box& b) {
        // The world's y axis points up and the screen's points down, so the smallest x with the
        // largest y is the top left corner.
        const Vector2 a = s.ToScreen({b.min.x, b.max.y, 0}), c = s.ToScreen({b.max.x, b.min.y, 0});
        return std::pair<ImVec2, ImVec2>(V(a), V(c));
    };
    for (const auto& [id, box] : s.boxes()) {
        const auto [a, c] = rect(box);
        const bool selected =
            std::find(s.selection.begin(), s.selection.end(), id) != s.selection.end();
        // Drawn 3 pixels outside the box, so that it stays visible around the selection frame.
        if (s.HasProblem(id))
            d.AddRect(ImVec2(a.x - 3, a.y - 3), ImVec2(c.x + 3, c.y + 3), kProblem, 0, 0, 3);
        if (selected) d.AddRect(a, c, kSelected, 0, 0, 2);
        if (id == s.wireSource) d.AddRect(a, c, kLink, 0, 0, 3);
    }
    // Activation links: source to target, with a head at the target.
    for (const auto& [from, to] : s.Links()) {
        auto fa = s.boxes().find(from), ta = s.boxes().find(to);
        // An end may have no box to draw to, in which case the link is left out.
        if (fa == s.boxes().end() || ta == s.boxes().end()) continue;
        const Vector2 p = s.ToScreen({(fa->second.min + fa->second.max) * 0.5f, 0});
        const Vector2 q = s.ToScreen({(ta->second.min + ta->second.max) * 0.5f, 0});
        // When both ends fall within a pixel of each other there is no direction to normalise, and
        // dividing by a zero length would spoil the arrow, so it points right.
        const Vector2 dir = glm::length(q - p) > 1 ? glm::normalize(q - p) : Vector2(1, 0);
        // `dir` turned by a quarter. For a link going right, `dir` is 1, 0 and `side` 0, 1, and
        // the head's base corners lie 14 pixels back from the target and 7 to either side.
        const Vector2 side(-dir.y, dir.x);
        d.AddLine(V(p), V(q), kLink, 3);
        d.AddTriangleFilled(V(q), V(q - dir * 14.0f + side * 7.0f),
                            V(q - dir * 14.0f - side * 7.0f), kLink);
        d.AddCircleFilled(V(p), 4, kLink);
    }
    // The handles of the selection.
    const auto c = s.HandleCentre();
    // No centre means nothing to draw handles for, and they belong to the Select tool alone.
    if (!c || s.tool != Tool::Select) return;
    // During a drag the dragged handle stays lit even when the pointer slips off it; otherwise the
    // one under the pointer is.
    const Handle hot =
        s.dragging() != Handle::None
            ? s.dragging()
            : s.HandleAt(Vector2(ImGui::GetIO().MousePos.x, ImGui::GetIO().MousePos.y));
    // HandleAt decides what a click hits, so a change to the shapes drawn below has to be matched
    // there.
    const float L = EditorSession::kHandleLength;
    const auto colour = [&](Handle h, ImU32 base) { return h == hot ? kHot : base; };
    d.AddCircle(V(*c), EditorSession::kRingRadius, colour(Handle::Rotate, kRing), 48, 2.5f);
    d.AddLine(V(*c), V(*c + Vector2(L, 0)), colour(Handle::MoveX, kAxisX), 3);
    d.AddTriangleFilled(V(*c + Vector2(L + 10, 0)), V(*c + Vector2(L, -6)), V(*c + Vector2(L, 6)),
                        colour(Handle::MoveX, kAxisX));
    // The length is subtracted because up on the screen is the negative y direction.
    d.AddLine(V(*c), V(*c + Vector2(0, -L)), colour(Handle::MoveY, kAxisY), 3);
    d.AddTriangleFilled(V(*c + Vector2(0, -L - 10)), V(*c + Vector2(-6, -L)),
                        V(*c + Vector2(6, -L)), colour(Handle::MoveY, kAxisY));
    d.AddRectFilled(V(*c - Vector2(7)), V(*c + Vector2(7)),
                    colour(Handle::MoveFree, IM_COL32(230, 230, 230, 220)));
    // The scale handle sits below and to the right of the centre, off both arrows.
    const Vector2 k = *c + Vector2(L * 0.7f, L * 0.7f);
    d.AddRectFilled(V(k - Vector2(6)), V(k + Vector2(6)), colour(Handle::Scale, kSelected));
}

}  // namespace editor
