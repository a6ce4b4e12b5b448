#pragma once
// A run's pointer, frame by frame, and its random seed: recorded from any
// run, replayed (headless or in the window) to reproduce it exactly.
//   {"seed": 123, "scene": "", "frames": [[0, 270, 480, 0.0167], [1, 270, 480, 0.0167], ...]}

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/core/Math.h"

namespace platform {

class Runtime;

class PointerTimeline {
public:
    struct Frame {
        bool pressed = false;
        Vector2 position{0};
        float seconds = 1.0f / 60.0f;  // the frame's length
    };

    uint64_t seed = 0;
    std::string scene;
    std::vector<Frame> frames;

    // An hour of frames takes a few megabytes; a bigger file is refused unread.
    static constexpr std::uintmax_t kMaxFileBytes = 64u << 20;

    bool Save(const std::filesystem::path& file, std::string& error) const;
    // False, with `error` saying why, for a missing or damaged file.
    static bool Load(const std::filesystem::path& file, PointerTimeline& out, std::string& error);

    // Recording: after `feed` has fed the pointer, the frame's state is kept.
    void Record(Runtime& runtime, std::function<void()> feed);
    // Replaying: `events` still runs (window events), then the recorded
    // state for the frame is fed; after the last frame the pointer stays up.
    void Replay(Runtime& runtime, std::function<void()> events);
    bool replayFinished() const { return next_ >= frames.size(); }
    // The length of replayed frame `i` (the last one's after the end).
    float FrameSeconds(size_t i) const;

private:
    size_t next_ = 0;
};

}  // namespace platform
