#include "engine/audio/SilentAudio.h"

namespace engine {

void SilentAudio::playBackgroundMusic(const std::string& file, bool loop) {
    musicFile_ = file;
    musicPlaying_ = !resolveSound(file).empty();
    musicPaused_ = false;
}

void SilentAudio::stopBackgroundMusic() {
    musicPlaying_ = false;
    musicPaused_ = false;
}

void SilentAudio::pauseBackgroundMusic() {
    if (musicPlaying_) musicPaused_ = true;
}

void SilentAudio::resumeBackgroundMusic() { musicPaused_ = false; }

unsigned SilentAudio::playEffect(const std::string& file, bool loop) {
    unsigned id = nextEffectId();
    if (resolveSound(file).empty()) return id;
    effects_[id] = Effect{file, loop, false};
    // Bound the memory of a long run: forget the oldest one-shot effects first.
    if (effects_.size() > kMaxRemembered) {
        for (auto it = effects_.begin(); it != effects_.end(); ++it)
            if (!it->second.loop) {
                effects_.erase(it);
                break;
            }
    }
    return id;
}

void SilentAudio::stopEffect(unsigned id) { effects_.erase(id); }
void SilentAudio::stopAllEffects() { effects_.clear(); }

void SilentAudio::pauseAllEffects() {
    for (auto& [id, e] : effects_) e.paused = true;
}

void SilentAudio::resumeAllEffects() {
    for (auto& [id, e] : effects_) e.paused = false;
}

bool SilentAudio::isEffectPaused(unsigned id) const {
    auto it = effects_.find(id);
    return it != effects_.end() && it->second.paused;
}

}  // namespace engine
