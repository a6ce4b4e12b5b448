#include "platform/app/FramePacer.h"

namespace platform {

double FramePacer::NextDue(double now) {
    if (trustSwap_) {
        if (probeFrames_ == 0) probeStart_ = now;
        if (++probeFrames_ > kSwapProbeFrames) {
            // Three quarters of the frame rate's time or less: the swap did not wait.
            if (now - probeStart_ < 0.75 * period_ * kSwapProbeFrames) trustSwap_ = false;
            probeFrames_ = 0;
        }
        if (trustSwap_) {
            anchored_ = false;
            return now;
        }
    }
    if (!anchored_) {
        due_ = now;
        anchored_ = true;
    }
    due_ += period_;
    if (now - due_ > period_) {
        due_ = now;
        ++reanchors_;
    }
    return due_;
}

}  // namespace platform
