#pragma once
// The editor's state and its work per frame, apart from any drawing: the
// document and its history, the view built from it, selection, picking,
// the handles, wiring, live problems and the play-test. The window (and the
// benchmark) feed it input; the panels read and change it.

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "editor/LevelDocument.h"
#include "editor/LiveProblems.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "platform/scene/Template.h"

namespace platform {
class Behaviour;
class Runtime;
class SceneObject;
struct ContentChange;
}  // namespace platform

class SolutionRecorder;

namespace editor {

// Screen points are in pixels from the top left, y down (the panels' way).
struct EditorInput {
    platform::Vector2 mouse{0};
    bool held = false;       // the primary button
    bool pressed = false;    // went down this frame
    bool released = false;   // went up this frame
    bool overPanel = false;  // the panels take the pointer
    bool shift = false, ctrl = false;
    // Keys that went down this frame.
    bool undo = false, redo = false, save = false, duplicate = false, erase = false;
    bool playToggle = false, stop = false;
};

enum class Tool { Select, Wire };
enum class Handle { None, MoveX, MoveY, MoveFree, Rotate, Scale };

class EditorSession {
public:
    // `file`: the template's content path ("templates/levels/Level05.json");
    // `carrier`: the catalogue index whose entry plays the edited level.
    EditorSession(platform::Runtime& runtime, std::string file, LevelDocument document,
                  int carrier);
    ~EditorSession();

    // Starts the game's scene and waits for the level to arrive; false
    // when it never does.
    bool Start();
    // One frame of editor work after the runtime's frame.
    void Frame(const EditorInput& input);

    // ---- the document --------------------------------------------------------
    const LevelDocument& document() const { return document_; }
    const EditHistory& history() const { return history_; }
    const std::string& file() const { return file_; }
    // Applies an edit through the history, then rebuilds the view and
    // checks the level again.
    void Do(Edit edit, bool merge = false);
    void Undo();
    void Redo();
    // Writes the document through the content formatter; false with `error`.
    // A level not in the catalogue yet is added to it on its first save:
    // its level asset (assets/levels/<Name>.json), an entry at the end of the
    // loader's list and the settings' level count.
    bool Save(std::string& error);
    // False for a new level, until its first save catalogues it.
    bool catalogued = true;
    const std::string& status() const { return status_; }

    // ---- selection and tools -------------------------------------------------
    std::vector<std::string> selection;
    Tool tool = Tool::Select;
    float gridStep = 0.25f;   // world units; 0: no snapping
    float angleStep = 15.0f;  // degrees; 0: no snapping
    std::string wireSource;   // the wire tool's first click
    // The object under a screen point (the smallest by its bounds in the
    // z = 0 plane), or "".
    std::string Pick(const platform::Vector2& screen) const;
    void Select(const std::string& id, bool add);
    // Adds a palette entry at the view's centre and selects it.
    void Place(const OrderedJson& entry);
    void DuplicateSelection();
    void DeleteSelection();
    // Wires `source`'s activation target list to `target`; false with
    // `why` when either cannot take part.
    bool Wire(const std::string& source, const std::string& target, std::string& why);

    // ---- the view ------------------------------------------------------------
    // Object bounds in the z = 0 plane (x, y min and max) by id.
    struct Box {
        platform::Vector2 min{0}, max{0};
    };
    const std::map<std::string, Box>& boxes() const { return boxes_; }
    platform::SceneObject* ObjectOf(const std::string& id) const;
    platform::Vector2 ToScreen(const platform::Vector3& world) const;
    // The z = 0 point under a screen point.
    platform::Vector3 ToWorld(const platform::Vector2& screen) const;
    // Activation links: source id -> target id, for the arrows.
    std::vector<std::pair<std::string, std::string>> Links() const;
    // Where the handles stand (the first selected object's position).
    std::optional<platform::Vector2> HandleCentre() const;
    Handle HandleAt(const platform::Vector2& screen) const;
    Handle dragging() const { return drag_.handle; }
    static constexpr float kHandleLength = 70, kRingRadius = 95, kGrab = 12;

    // ---- problems --------------------------------------------------------------
    const std::vector<LevelProblem>& problems() const { return problems_; }
    bool HasProblem(const std::string& id) const;
    void CheckProblems();

    // ---- content changed on disk ------------------------------------------------
    // Follows the installed hot reload (none: nothing): the editor's own
    // saves are taken as known; once changed content checks good, a change
    // to the open level reopens it from disk when nothing here is unsaved
    // (and says why not otherwise), and any other change rebuilds the view
    // from the document. Bad content is shown by the hot reload's panel.
    void WatchContent();

    // ---- play-test -------------------------------------------------------------
    // From the press of play until back in editing (the scene loading
    // either way included): the game has the pointer, the document rests.
    bool playing() const { return phase_ != Phase::Editing; }
    // The game's own play has begun (its start button pressed).
    bool inPlay() const { return phase_ == Phase::Playing; }
    // Both take effect over the next frames: the scene loads first.
    void StartPlay();
    void StopPlay();
    // While in play: the moves are recorded until the win or the loss (or
    // the stop), then saved as solutions/<level>.json.
    void StartRecording();
    bool recording() const { return recorder_ != nullptr; }
    // The solution's content path for this level.
    std::string SolutionPath() const;

private:
    void Rebuild();
    void DestroyView();
    void RefreshBoxes();
    void BeginDrag(Handle h, const EditorInput& input);
    void UpdateDrag(const EditorInput& input);
    void EndDrag();
    bool LevelPlaced() const;
    void ReloadGame();
    void SaveRecording();
    bool AddToCatalogue(std::string& error);
    bool WriteContent(const std::string& file, const std::string& text, std::string& error);
    // Back to editing once the reloaded scene has placed the level.
    void EnterEditing();
    void ShowCanvases(bool on);
    void OnContentChanges(const std::vector<platform::ContentChange>& changes);
    // Deals with content the hot reload put in place, once editing.
    void TakeReloadedContent();
    void AcceptOwnWrite(const std::string& path);

    platform::Runtime& runtime_;
    std::string file_;
    LevelDocument document_;
    EditHistory history_;
    int carrier_;
    std::string status_;
    // The level as the game sees it: the document, unordered, behind a
    // template of our own that the catalogue entry points at.
    platform::Json plain_;
    std::unique_ptr<platform::Template> template_;
    platform::Ref<platform::SceneObject> viewRoot_;
    std::map<std::string, platform::Ref<platform::SceneObject>> objects_;
    std::map<std::string, Box> boxes_;
    std::vector<LevelProblem> problems_;
    enum class Phase { Editing, Loading, Playing, Returning };
    Phase phase_ = Phase::Editing;
    std::unique_ptr<SolutionRecorder> recorder_;
    int phaseFrames_ = 0;
    // The game's GUI-pass drawers (the ad banner) put away while editing.
    std::vector<platform::Ref<platform::Behaviour>> hiddenGui_;

    bool watching_ = false;
    std::set<std::string> changedOnDisk_;  // since the last reload was taken
    bool reloaded_ = false;                // good changed content is in place
    std::function<void()> previousRestart_;
    // Frames since the reloaded game placed the player.
    int placedFrames_ = 0;

    struct Drag {
        Handle handle = Handle::None;
        platform::Vector2 startMouse{0};
        platform::Vector3 startWorld{0};
        std::map<std::string, platform::Vector3> position, rotation, scale;  // as authored
    } drag_;
};

// Snaps `v` to a multiple of `step` (no snapping for step 0).
float Snap(float v, float step);

}  // namespace editor
