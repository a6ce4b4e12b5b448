#include "platform/app/PointerTimeline.h"

#include <algorithm>

#include "platform/app/Runtime.h"
#include "platform/core/Fields.h"
#include "platform/core/Time.h"
#include "platform/input/Pointer.h"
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
    const JsonFile::ReadResult read = JsonFile::Read(file);
    if (!read.ok()) {
        error = file.string() + (read.missing() ? ": no such file" : ": " + read.reason);
        return false;
    }
    const Json& doc = read.json;
    try {
        PointerTimeline t;
        t.seed = doc.at("seed").get<uint64_t>();
        t.scene = doc.value("scene", std::string());
        for (const Json& f : doc.at("frames")) {
            if (!f.is_array() || f.size() != 4) throw std::runtime_error("a frame is [pressed, x, y, seconds]");
            const float seconds = f[3].get<float>();
            if (!(seconds >= 0 && seconds < 10)) throw std::runtime_error("a frame's seconds are out of range");
            t.frames.push_back({f[0].get<int>() != 0, Vector2(f[1].get<float>(), f[2].get<float>()), seconds});
        }
        out = std::move(t);
        return true;
    } catch (const std::exception& e) {
        error = file.string() + ": not a pointer timeline (" + e.what() + ")";
        return false;
    }
}

void PointerTimeline::Record(Runtime& runtime, std::function<void()> feed) {
    seed = runtime.seed();
    runtime.hooks().pollInput = [this, feed = std::move(feed)] {
        if (feed) feed();
        const PointerState& s = Pointer::state();
        frames.push_back({s.held, s.position, Time::unscaledDeltaTime});
    };
}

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
            Pointer::Feed(false, Pointer::position());
        }
    };
}

}  // namespace platform
