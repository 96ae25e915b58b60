#include "engine/audio/PeakLimiter.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
constexpr float kUntouched = 0.9999f;
}

PeakLimiter::PeakLimiter(int sampleRate, int channels)
    : channels_(std::max(1, channels)),
      release_(1.0f - std::exp(-1.0f / (kReleaseSeconds * float(std::max(1, sampleRate))))) {}

void PeakLimiter::process(float* samples, int count) {
    const int frames = count / channels_;
    for (int f = 0; f < frames; ++f) {
        float* frame = samples + std::size_t(f) * std::size_t(channels_);
        float peak = 0;
        for (int c = 0; c < channels_; ++c) peak = std::max(peak, std::fabs(frame[c]));
        // The frame's own limit, reached at once: no sample passes the ceiling. Coming back up is
        // gradual, so a burst is not pumped frame by frame.
        const float limit = peak > kCeiling ? kCeiling / peak : 1.0f;
        if (limit < gain_) gain_ = limit;
        else gain_ = std::min(limit, gain_ + (1.0f - gain_) * release_);
        if (gain_ > kUntouched) gain_ = 1.0f;  // inaudibly close: stop scaling
        if (gain_ == 1.0f) continue;
        for (int c = 0; c < channels_; ++c) frame[c] *= gain_;
    }
}

}  // namespace engine
