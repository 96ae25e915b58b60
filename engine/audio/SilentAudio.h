#pragma once
// Audio without a device: the same ids and the same state as a real backend, no sound.
// Files are still looked up, so a missing one is logged exactly as on a device, and one whose
// first bytes are no sound format's (empty, garbage) is logged once as undecodable and plays as
// silence, as a device's decoder would refuse it. Without decoding there is no clip length: a
// non-looping effect counts as playing until stopped, and only the newest kMaxRemembered of them
// are remembered.
#include <atomic>
#include <map>
#include <string>
#include <vector>

#include "engine/audio/AudioEngine.h"

namespace engine {

class SilentAudio final : public AudioEngine {
public:
    static constexpr std::size_t kMaxRemembered = 256;

    void playBackgroundMusic(const std::string& file, bool loop) override;
    void stopBackgroundMusic() override;
    void pauseBackgroundMusic() override;
    void resumeBackgroundMusic() override;
    void setBackgroundMusicVolume(float volume) override { musicVolume_ = clampVolume(volume); }
    float getBackgroundMusicVolume() const override { return musicVolume_; }
    bool isBackgroundMusicPlaying() override { return musicPlaying_; }
    bool isBackgroundMusicPaused() const { return musicPaused_; }
    const std::string& backgroundMusicFile() const { return musicFile_; }

    unsigned playEffect(const std::string& file, bool loop = false) override;
    void stopEffect(unsigned id) override;
    void stopAllEffects() override;
    void pauseAllEffects() override;
    void resumeAllEffects() override;
    void setEffectsVolume(float volume) override { effectsVolume_ = clampVolume(volume); }
    float getEffectsVolume() const override { return effectsVolume_; }
    void preloadEffect(const std::string& file) override { playable(file); }
    bool isEffectPlaying(unsigned id) override { return find(id) != effects_.end(); }
    bool isEffectPaused(unsigned id) const;
    std::size_t activeEffects() const { return effects_.size(); }
    void holdOutput(bool held) override { held_ = held; }
    bool isOutputHeld() const override { return held_; }

    SilentAudio() { effects_.reserve(kMaxRemembered + 1); }

private:
    // Full path of a file that a decoder would open, or empty (logged once per name).
    const std::string& playable(const std::string& file);

    struct Effect {
        unsigned id = 0;
        bool loop = false;
        bool paused = false;
    };
    // In ascending id order (ids only grow); the capacity is reserved, so playing allocates nothing.
    std::vector<Effect> effects_;
    std::vector<Effect>::iterator find(unsigned id);
    std::vector<Effect>::const_iterator find(unsigned id) const;
    std::map<std::string, bool> decodable_;
    std::string musicFile_;
    bool musicPlaying_ = false, musicPaused_ = false;
    float musicVolume_ = 1, effectsVolume_ = 1;
    std::atomic<bool> held_{false};
};

}  // namespace engine
