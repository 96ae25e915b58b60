#pragma once
// Keeps the mixed output below full scale. Effects, voices and music each come near full scale
// on their own, so where a pick, a pop and a voice overlap their sum would clip. The limiter
// scales the whole mix down at once when its peak would pass the ceiling (no sample ever does)
// and lets the gain recover smoothly afterwards; quiet passages pass untouched. One gain for
// every source: their levels relative to each other stay as they are.
//
// It works on interleaved 32-bit float samples, as the mixer produces them before they are
// converted for the device (float mixing does not clip on the way).
namespace engine {

class PeakLimiter {
public:
    // Just under full scale, so that a 16-bit device never receives its extreme values.
    static constexpr float kCeiling = 0.98f;
    // Time for the gain to recover most of the way (1 - 1/e) after a peak.
    static constexpr float kReleaseSeconds = 0.15f;

    PeakLimiter(int sampleRate, int channels);
    // `count` interleaved samples (whole frames of every channel), scaled in place.
    void process(float* samples, int count);
    // The gain now applied (1: untouched).
    float gain() const { return gain_; }

private:
    int channels_;
    float release_;  // share of the distance back to 1 recovered per frame
    float gain_ = 1;
};

}  // namespace engine
