#pragma once
// Content reloaded while the game runs: a few times a second the content
// folder's stamps are looked at; changed files are checked as `gloop
// validate` checks them, and only when all are good are they swapped in and
// the running scene restarted (what a restart means is the game's hook). A
// bad file changes nothing: its problems are logged once and shown over the
// game until a good version is saved. Not in the browser, whose content is
// packed and read-only.

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/JsonRead.h"
#include "platform/scene/ContentWatcher.h"

namespace platform {

class Runtime;

class HotReload : public Behaviour {
public:
    // Real seconds between two looks at the folder: a look costs about
    // 0.4 ms over the shipped content, and a save then shows within 100 ms
    // at worst (this wait, the check and reload, one frame).
    static constexpr double kPollSeconds = 0.08;

    // Puts one on an object kept across scene loads, watching the runtime's
    // content folder as it is now.
    static HotReload* Install(Runtime& runtime);
    // The installed one; null when there is none.
    static HotReload* Current();

    // What restarting the running scene means once changed content is in
    // place; set by the game (a level being played is rebuilt from its new
    // file and started again). Unset: the active scene is loaded again.
    static std::function<void()>& RestartHook();

    ContentWatcher& watcher() { return *watcher_; }
    // Raised with every look that found changes, before they are dealt with.
    Event<const std::vector<ContentChange>&> onChanges;
    // False: changes are only raised through onChanges, for a caller that
    // reloads its own way (the editor); nothing is checked or restarted.
    bool restartOnChange = true;

    // Checks the changed files together with those still waiting from a bad
    // check, and a changed template with the files that place it. All good:
    // each is swapped into the content and the scene is restarted (on the
    // next frame start). Any bad: nothing is swapped.
    void Apply(const std::vector<ContentChange>& changes);
    // The problem lines shown over the game ("file: object: field: message",
    // or "file: message" for a file that does not parse); empty while the
    // content is good.
    const std::vector<std::string>& problems() const { return problems_; }
    // Restarts asked for so far.
    int restarts() const { return restarts_; }

    void Update() override;
    void OnGUI() override;

private:
    // False (with `lines` filled) when the file's new version is bad; a good
    // one is kept in `ready_` until the whole batch is good.
    bool Check(const std::string& path, std::vector<std::string>& lines);
    // The files that place a changed template (a level placing a device,
    // a device placing another), checked with the ready templates in the
    // content; put back as they were afterwards. False (with `lines`
    // filled) when one of them is no longer good.
    bool CheckPlacings(std::vector<std::string>& lines);
    void Restart();

    std::unique_ptr<ContentWatcher> watcher_;
    // Changed files not in place yet, because some file was bad.
    std::set<std::string> waiting_;
    std::map<std::string, std::shared_ptr<const Json>> ready_;
    std::vector<std::string> problems_;
    std::set<std::string> logged_;  // lines already written to the log
    // The templates each tree file places, as of the document it was read from.
    struct Placings {
        std::shared_ptr<const Json> document;
        std::set<std::string> templates;
    };
    std::map<std::string, Placings> placings_;
    int restarts_ = 0;
};

}  // namespace platform
