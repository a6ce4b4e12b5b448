/*
 * Turns a run's pointer input into a list of frames, moves that list to and from a JSON file, and
 * plays it back. Recording and replaying both take over the runtime's pollInput hook, which Frame
 * calls once per frame, so entry i belongs to the i-th frame polled after the hook was set. The
 * hooks hold a pointer to the timeline, which must therefore stay alive and in place while the
 * runtime runs frames.
 */
#include "platform/app/PointerTimeline.h"

#include <algorithm>

#include "platform/app/Runtime.h"
#include "platform/core/Fields.h"
#include "platform/core/Time.h"
#include "platform/input/Pointer.h"
#include "platform/core/JsonRead.h"
#include "platform/storage/JsonFile.h"

namespace platform {

bool PointerTimeline::Save(const std::filesystem::path& file, std::string& error) const {
    Json frameList = Json::array();
    for (const Frame& f : frames)
        frameList.push_back(Json::array({f.pressed ? 1 : 0, f.position.x, f.position.y, f.seconds}));
    const Json doc = {{"seed", seed}, {"scene", scene}, {"frames", frameList}};
    if (!JsonFile::WriteAtomic(file, doc)) {
        error = "could not write " + file.string();
        return false;
    }
    return true;
}

bool PointerTimeline::Load(const std::filesystem::path& file, PointerTimeline& out, std::string& error) {
    const JsonFile::ReadResult read = JsonFile::Read(file, kMaxFileBytes);
    if (!read.ok()) {
        error = file.string() + (read.missing() ? ": no such file" : ": " + read.reason);
        return false;
    }
    const Json& doc = read.json;
    // Sets the message and answers false, so each check below can refuse in a single return.
    auto refuse = [&](const std::string& why) {
        error = file.string() + ": not a pointer timeline (" + why + ")";
        return false;
    };
    if (!doc.is_object()) return refuse("expected an object");
    PointerTimeline t;
    std::string why;
    const auto seed = doc.find("seed");
    if (seed == doc.end()) return refuse("no \"seed\"");
    if (!JsonToWhole(*seed, t.seed, why)) return refuse("seed: " + why);
    // A missing or null scene is accepted and leaves the name empty; other non-text values are
    // refused.
    if (const auto scene = doc.find("scene"); scene != doc.end() && !scene->is_null()) {
        if (!scene->is_string()) return refuse("scene: expected a text");
        t.scene = scene->get<std::string>();
    }
    const auto frames = doc.find("frames");
    if (frames == doc.end() || !frames->is_array()) return refuse("expected a list of \"frames\"");
    t.frames.reserve(frames->size());
    for (size_t i = 0; i < frames->size(); ++i) {
        const Json& f = (*frames)[i];
        const std::string at = "frame " + std::to_string(i) + ": ";
        if (!f.is_array() || f.size() != 4) return refuse(at + "a frame is [pressed, x, y, seconds]");
        int pressed = 0;
        Frame frame;
        if (!JsonToWhole(f[0], pressed, why) || !JsonToReal(f[1], frame.position.x, why) ||
            !JsonToReal(f[2], frame.position.y, why) || !JsonToReal(f[3], frame.seconds, why))
            return refuse(at + why);
        // Written as a negated range so that NaN, which fails both comparisons, is refused as
        // well.
        if (!(frame.seconds >= 0 && frame.seconds < 10)) return refuse(at + "its seconds are out of range");
        frame.pressed = pressed != 0;
        t.frames.push_back(frame);
    }
    // Everything is read into `t` first, so a refused file leaves `out` as it was.
    out = std::move(t);
    return true;
}

void PointerTimeline::Record(Runtime& runtime, std::function<void()> feed) {
    seed = runtime.seed();
    runtime.hooks().pollInput = [this, feed = std::move(feed)] {
        if (feed) feed();
        const PointerState& s = Pointer::state();
        // Frame sets unscaledDeltaTime before it polls input, so this is the length of the current
        // frame.
        frames.push_back({s.held, s.position, Time::unscaledDeltaTime});
    };
}

// With three frames, i = 7 gives the length of frame 2.
float PointerTimeline::FrameSeconds(size_t i) const {
    if (frames.empty()) return 1.0f / 60.0f;
    return frames[std::min(i, frames.size() - 1)].seconds;
}

void PointerTimeline::Replay(Runtime& runtime, std::function<void()> events) {
    next_ = 0;
    runtime.hooks().pollInput = [this, events = std::move(events)] {
        if (events) events();
        if (next_ < frames.size()) {
            const Frame& f = frames[next_++];
            Pointer::Feed(f.pressed, f.position);
        } else {
            // Released at its last position, so the pointer does not jump when the recording ends.
            Pointer::Feed(false, Pointer::position());
        }
    };
}

}  // namespace platform
