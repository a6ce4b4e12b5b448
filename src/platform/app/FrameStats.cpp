#include "platform/app/FrameStats.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "platform/core/Screen.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Gui.h"

namespace platform {

namespace {
// The weight of the newest frame in the smoothed time: about half a second.
constexpr double kSmoothing = 0.05;
// The smallest text at the reference resolution.
constexpr float kReferenceFontSize = 36;
// Where the readout sits at the reference resolution: wide enough for its
// line at that size.
constexpr Rect kReferenceBox{24, 250, 780, 60};
}  // namespace

void FrameStats::Add(double seconds) {
    seconds = std::max(seconds, 0.0);
    if (recent_.size() < kWindow) {
        recent_.push_back(seconds);
    } else {
        recent_[next_] = seconds;
    }
    next_ = (next_ + 1) % kWindow;
    smoothed_ = count_ == 0 ? seconds : smoothed_ + kSmoothing * (seconds - smoothed_);
    ++count_;
    total_ += seconds;
}

double FrameStats::Percentile(double p) const {
    if (recent_.empty()) return 0;
    std::vector<double> sorted = recent_;
    // Nearest rank: the smallest time that at least p of the frames keep to.
    const size_t rank = static_cast<size_t>(
        std::ceil(std::clamp(p, 0.0, 1.0) * static_cast<double>(sorted.size())));
    const size_t index = rank == 0 ? 0 : rank - 1;
    std::nth_element(sorted.begin(), sorted.begin() + index, sorted.end());
    return sorted[index];
}

const std::string& SmoothingStepDown::way() const {
    static const std::string none;
    return ladder_.empty() ? none : ladder_[std::min(step_, ladder_.size() - 1)];
}

bool SmoothingStepDown::Add(double workSeconds) {
    if (settled()) return false;
    watched_.push_back(workSeconds);
    if (watched_.size() < kProbeFrames) return false;
    std::nth_element(watched_.begin(), watched_.begin() + watched_.size() / 2, watched_.end());
    const double median = watched_[watched_.size() / 2];
    watched_.clear();
    // A way that keeps to the budget is watched again: a heavier level
    // later on may still need the step.
    if (median <= kBudget * frameSeconds_) return false;
    lastMedian_ = median;
    ++step_;
    return true;
}

std::string FrameStats::Line() const {
    return fmt::format("{:.1f} fps  {:.1f} ms  p50 {:.1f}  p95 {:.1f}", smoothedFps(),
                       smoothed_ * 1000, Percentile(0.5) * 1000, Percentile(0.95) * 1000);
}

void FrameStatsView::OnGUI() {
    if (!stats) return;
    const float scale = ui::Canvas::ScaleFor({1080, 1920}, 0.5f, Screen::width, Screen::height);
    GuiStyle style;
    style.fontSize = std::max(1, static_cast<int>(std::lround(kReferenceFontSize * scale)));
    style.padding = style.fontSize / 4;
    style.normal.textColor = {1, 1, 1, 1};
    style.normal.background = {0, 0, 0, 0.55f};
    style.rounding = style.fontSize / 4.0f;
    // Under the top bar's buttons, so it hides nothing the player presses.
    Gui::Box(Rect{kReferenceBox.x * scale, kReferenceBox.y * scale, kReferenceBox.width * scale,
                  kReferenceBox.height * scale},
             stats->Line(), style);
}

}  // namespace platform
