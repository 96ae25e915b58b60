#pragma once
// Sound output: one background-music channel and any number of sound effects.
//
// Every caller goes through Audio::instance() (also reachable as AudioEngine::instance()),
// which traces each call and forwards it to a device backend: SdlMixerAudio on a desktop,
// SilentAudio in headless runs and tests. Effect ids come from one process-wide counter, start
// at 1 and are never reused, so stopping an old id can never cut a newer sound.
// A missing sound file is logged once and plays as silence; its effect id is still fresh.
//
// Spoken lines come in several languages: a sound named N is played from "voices/<code>/N" when
// that file exists for the current language code, else from N itself (the English line, and
// every effect, which has one file for all languages).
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

    // The host's pause and resume of all sound output. Unlike everything above, callable from
    // any thread, and it takes effect at once: an Android host pauses on its UI thread and then
    // stops the frame thread, so nothing may wait for a frame. While held, music and effects the
    // game starts stay silent; releasing the hold brings back what the game itself has not
    // paused.
    virtual void holdOutput(bool held) = 0;
    virtual bool isOutputHeld() const = 0;

    static float clampVolume(float v) { return v > 0 ? (v < 1 ? v : 1.0f) : 0.0f; }

    // Where the current language code comes from: asked at every play, so a change of
    // language needs no notice. Null (the default), or a code of "" or "en": the names as given.
    using LanguageSource = const char* (*)();
    static void setLanguageSource(LanguageSource source);

    // The file a name plays from in the current language.
    struct ResolvedSound {
        std::string path;      // full path; empty when neither file exists (logged once per name)
        std::string language;  // the code of the voices/ file played, or "en" for the name itself
    };
    // Looked up once per name and language and then kept, so a steady stream of plays does not
    // allocate; the reference stays valid until the search paths change.
    static const ResolvedSound& resolveSound(const std::string& file);

protected:
    // The next effect id, shared by every backend so ids stay unique across backend swaps.
    static unsigned nextEffectId();
    // Logs why a found sound (`what`: "sound" or "music") cannot be used: the file cannot be
    // read, with the system's reason, or else the decoder's `decodeError`.
    static void reportUnusable(const char* what, const std::string& file, const std::string& path,
                               const std::string& decodeError);
};

}  // namespace engine
