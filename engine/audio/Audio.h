#pragma once
// The audio front: traces every call, then forwards it to the installed backend. Called from
// the frame thread only, like the rest of the game.
#include <memory>
#include <mutex>

#include "engine/audio/AudioEngine.h"

namespace engine {

class Audio final : public AudioEngine {
public:
    static Audio& instance();

    // Replaces the backend (the old one is stopped and destroyed). Null installs SilentAudio.
    void setBackend(std::unique_ptr<AudioEngine> backend);
    AudioEngine& backend() { return *backend_; }
    // Opens the real device through SDL_mixer; falls back to silence (logged) when it cannot.
    // True when a device is open.
    bool useDevice();
    void useSilence();

    void playBackgroundMusic(const std::string& file, bool loop) override;
    void stopBackgroundMusic() override;
    void pauseBackgroundMusic() override;
    void resumeBackgroundMusic() override;
    void setBackgroundMusicVolume(float volume) override;
    float getBackgroundMusicVolume() const override;
    bool isBackgroundMusicPlaying() override;

    unsigned playEffect(const std::string& file, bool loop = false) override;
    void stopEffect(unsigned id) override;
    void stopAllEffects() override;
    void pauseAllEffects() override;
    void resumeAllEffects() override;
    void setEffectsVolume(float volume) override;
    float getEffectsVolume() const override;
    void preloadEffect(const std::string& file) override;
    bool isEffectPlaying(unsigned id) override;
    // Traced as `audio_hold`, on the calling thread.
    void holdOutput(bool held) override;
    bool isOutputHeld() const override;

    // Told as effects start and stop, after the trace (the game's captions follow the spoken
    // lines this way). One at a time, not owned; null removes it.
    class EffectListener {
    public:
        virtual ~EffectListener() = default;
        // `language`: that of the file actually played (AudioEngine::ResolvedSound).
        virtual void effectStarted(const std::string& file, unsigned id, const std::string& language) = 0;
        virtual void effectStopped(unsigned id) = 0;
        virtual void allEffectsStopped() = 0;
    };
    void setEffectListener(EffectListener* listener) { listener_ = listener; }
    EffectListener* effectListener() const { return listener_; }

private:
    Audio();
    // Swaps the backend under backendLock_, carrying the hold over to the new one.
    void replaceBackend(std::unique_ptr<AudioEngine> backend);
    // The frame thread reads backend_ freely (it is the only one to replace it); other threads
    // (holdOutput) read it under the lock.
    mutable std::mutex backendLock_;
    std::unique_ptr<AudioEngine> backend_;
    bool held_ = false;  // guarded by backendLock_
    EffectListener* listener_ = nullptr;
};

}  // namespace engine
