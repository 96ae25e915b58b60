// The output limiter: overlapping sounds that would sum past full scale come out under it, quiet
// passages pass as they are, every channel and source gets the same gain, and the gain recovers
// after a burst.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/audio/PeakLimiter.h"

namespace {

constexpr int kRate = 44100;
constexpr float kPi = 3.14159265f;

// Stereo frames of a sine of `amplitude` in both channels (the right one at `rightShare`).
std::vector<float> tone(float seconds, float hz, float amplitude, float rightShare = 1) {
    std::vector<float> s;
    const int frames = int(seconds * kRate);
    for (int i = 0; i < frames; ++i) {
        const float v = amplitude * std::sin(2 * kPi * hz * float(i) / kRate);
        s.push_back(v);
        s.push_back(v * rightShare);
    }
    return s;
}

// Mixes b into a from frame `at` (as overlapping sounds add up in the mixer).
void mixIn(std::vector<float>& a, const std::vector<float>& b, int at) {
    for (std::size_t i = 0; i < b.size() && std::size_t(at) * 2 + i < a.size(); ++i) a[std::size_t(at) * 2 + i] += b[i];
}

float peak(const std::vector<float>& s, std::size_t from = 0, std::size_t to = SIZE_MAX) {
    float p = 0;
    for (std::size_t i = from; i < std::min(to, s.size()); ++i) p = std::max(p, std::fabs(s[i]));
    return p;
}

// Run in the buffer sizes the device asks for.
void limit(engine::PeakLimiter& l, std::vector<float>& s, int bufferFrames = 1024) {
    for (std::size_t i = 0; i < s.size(); i += std::size_t(bufferFrames) * 2)
        l.process(s.data() + i, int(std::min<std::size_t>(std::size_t(bufferFrames) * 2, s.size() - i)));
}

TEST(PeakLimiter, OverlapsThatWouldClipStayUnderTheCeiling) {
    struct Case { float music, pick, voice; };
    const Case cases[] = {{0.3f, 1.0f, 1.0f}, {0.0f, 0.9f, 0.9f}, {1.0f, 1.0f, 1.0f}, {0.3f, 3.0f, 0.2f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.music << " + " << c.pick << " + " << c.voice);
        std::vector<float> mix = tone(2.0f, 220, c.music);
        mixIn(mix, tone(0.3f, 880, c.pick), kRate / 2);
        mixIn(mix, tone(1.0f, 330, c.voice, 0.5f), kRate / 2 + 2000);
        ASSERT_GT(peak(mix), 1.0f) << "the fixture must clip without the limiter";
        engine::PeakLimiter limiter(kRate, 2);
        limit(limiter, mix);
        EXPECT_LE(peak(mix), engine::PeakLimiter::kCeiling + 1e-6f);  // within rounding of the gain
        EXPECT_LT(peak(mix) * 32768, 32767) << "a 16-bit device never gets its extreme values";
    }
}

TEST(PeakLimiter, QuietMixPassesUntouched) {
    std::vector<float> mix = tone(1.0f, 440, 0.5f);
    mixIn(mix, tone(0.5f, 660, 0.45f), 1000);
    const std::vector<float> before = mix;
    ASSERT_LE(peak(mix), engine::PeakLimiter::kCeiling);
    engine::PeakLimiter limiter(kRate, 2);
    limit(limiter, mix, 512);
    EXPECT_EQ(mix, before);
    EXPECT_EQ(limiter.gain(), 1.0f);
}

// Both channels of a frame get one gain (the stereo picture and the balance of the sources stay),
// and after the burst the gain comes back: half a second later it is untouched again.
TEST(PeakLimiter, OneGainForAllThenItRecovers) {
    std::vector<float> mix = tone(0.2f, 440, 2.0f, 0.25f);
    const std::vector<float> loud = mix;
    std::vector<float> after = tone(1.0f, 440, 0.5f);
    mix.insert(mix.end(), after.begin(), after.end());
    engine::PeakLimiter limiter(kRate, 2);
    limit(limiter, mix);
    for (std::size_t i = 0; i < loud.size(); i += 2) {
        if (std::fabs(loud[i]) < 0.1f) continue;
        EXPECT_NEAR(mix[i + 1] / mix[i], 0.25f, 1e-4) << "frame " << i / 2;
    }
    EXPECT_LT(peak(mix, loud.size(), loud.size() + 400), 0.5f * 0.6f) << "still held down just after";
    const std::size_t later = loud.size() + std::size_t(kRate) * 2 * 6 / 10;
    EXPECT_NEAR(peak(mix, later), 0.5f, 1e-3) << "back to the sound's own level";
}

}  // namespace
