#pragma once
// Sound output: one background-music channel and any number of sound effects.
//
// Every caller goes through Audio::instance() (also reachable as AudioEngine::instance()),
// which traces each call and forwards it to a device backend: SdlMixerAudio on a desktop,
// SilentAudio in headless runs and tests. Effect ids come from one process-wide counter, start
// at 1 and are never reused, so stopping an old id can never cut a newer sound.
// A missing sound file is logged once and plays as silence; its effect id is still fresh.
#include <memory>
#include <string>

namespace engine {

class AudioEngine {
public:
    virtual ~AudioEngine() = default;
    // The front every caller uses (Audio::instance()).
    static AudioEngine& instance();

    // Music: one file at a time; starting another replaces it.
    virtual void playBackgroundMusic(const std::string& file, bool loop) = 0;
    virtual void stopBackgroundMusic() = 0;
    virtual void pauseBackgroundMusic() = 0;
    virtual void resumeBackgroundMusic() = 0;
    // 0..1; values outside are clamped, NaN reads as 0.
    virtual void setBackgroundMusicVolume(float volume) = 0;
    virtual float getBackgroundMusicVolume() const = 0;
    // True from play until stop or the (non-looping) end, paused or not.
    virtual bool isBackgroundMusicPlaying() = 0;

    virtual unsigned playEffect(const std::string& file, bool loop = false) = 0;
    // Affects only that effect; an id that has ended or was never issued does nothing.
    virtual void stopEffect(unsigned id) = 0;
    virtual void stopAllEffects() = 0;
    virtual void pauseAllEffects() = 0;
    virtual void resumeAllEffects() = 0;
    virtual void setEffectsVolume(float volume) = 0;
    virtual float getEffectsVolume() const = 0;
    virtual void preloadEffect(const std::string& file) = 0;
    // True while the effect is sounding or paused (not yet ended or stopped).
    virtual bool isEffectPlaying(unsigned id) = 0;

    static float clampVolume(float v) { return v > 0 ? (v < 1 ? v : 1.0f) : 0.0f; }

protected:
    // The next effect id, shared by every backend so ids stay unique across backend swaps.
    static unsigned nextEffectId();
    // Full path of a sound asset, or empty after logging (once per name) that it is missing.
    static std::string resolveSound(const std::string& file);
    // Logs why a found sound (`what`: "sound" or "music") cannot be used: the file cannot be
    // read, with the system's reason, or else the decoder's `decodeError`.
    static void reportUnusable(const char* what, const std::string& file, const std::string& path,
                               const std::string& decodeError);
};

}  // namespace engine
