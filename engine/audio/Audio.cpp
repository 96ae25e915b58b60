/*
 * Puts one process-wide object between the game and a replaceable sound backend. Calls that change
 * playback are traced and then forwarded, except playEffect, which needs the backend's id before
 * it can trace. setBackend and useDevice both swap through replaceBackend, which keeps the hold
 * state, while they carry over the volumes themselves.
 */
#include "engine/audio/Audio.h"

#include "engine/audio/SdlMixerAudio.h"
#include "engine/audio/SilentAudio.h"
#include "engine/trace/Log.h"
#include "engine/trace/Trace.h"

namespace engine {

Audio& Audio::instance() {
    static Audio audio;
    return audio;
}

// Starting with silence means the forwarding methods need no null check.
Audio::Audio() : backend_(std::make_unique<SilentAudio>()) {}

void Audio::setBackend(std::unique_ptr<AudioEngine> backend) {
    if (!backend) backend = std::make_unique<SilentAudio>();
    // The volumes belong to the game, not to the device: carry them over.
    backend->setBackgroundMusicVolume(backend_->getBackgroundMusicVolume());
    backend->setEffectsVolume(backend_->getEffectsVolume());
    // The old sounds end while their backend still exists. These calls go straight to backend_, so
    // neither the trace nor the listener hears of them.
    backend_->stopAllEffects();
    backend_->stopBackgroundMusic();
    replaceBackend(std::move(backend));
}

void Audio::replaceBackend(std::unique_ptr<AudioEngine> backend) {
    // Held across the whole swap: backend_ is null between the two steps, and a holdOutput on
    // another thread must wait until the new one is in place.
    std::lock_guard lock(backendLock_);
    // Close the old device before the new one opens (SDL_mixer has a single mixer).
    backend_.reset();
    backend_ = std::move(backend);
    if (held_) backend_->holdOutput(true);
}

void Audio::holdOutput(bool held) {
    std::lock_guard lock(backendLock_);
    // Remembered here as well, so that a backend installed during a hold starts out held.
    held_ = held;
    Trace::instance().emit("audio_hold", {{"held", held}});
    backend_->holdOutput(held);
}

bool Audio::isOutputHeld() const {
    std::lock_guard lock(backendLock_);
    return held_;
}

bool Audio::useDevice() {
    // An open device is kept with whatever it is playing; only another backend goes through the
    // swap.
    if (dynamic_cast<SdlMixerAudio*>(backend_.get())) return true;
    // Read now, because the backend holding these levels is destroyed before the device opens.
    float music = backend_->getBackgroundMusicVolume(), effects = backend_->getEffectsVolume();
    backend_->stopAllEffects();
    backend_->stopBackgroundMusic();
    replaceBackend(std::make_unique<SilentAudio>());  // the old device closes before the new one opens
    std::string error;
    auto device = SdlMixerAudio::open(&error);
    if (!device) {
        log("audio: no device (%s); playing silence", error.c_str());
    } else {
        replaceBackend(std::move(device));
    }
    backend_->setBackgroundMusicVolume(music);
    backend_->setEffectsVolume(effects);
    return dynamic_cast<SdlMixerAudio*>(backend_.get()) != nullptr;
}

void Audio::useSilence() { setBackend(std::make_unique<SilentAudio>()); }

void Audio::playBackgroundMusic(const std::string& file, bool loop) {
    Trace::instance().music(file, loop, resolveSound(file).language);
    backend_->playBackgroundMusic(file, loop);
}

void Audio::stopBackgroundMusic() {
    Trace::instance().musicStop();
    backend_->stopBackgroundMusic();
}

void Audio::pauseBackgroundMusic() {
    Trace::instance().musicPause();
    backend_->pauseBackgroundMusic();
}

void Audio::resumeBackgroundMusic() {
    Trace::instance().musicResume();
    backend_->resumeBackgroundMusic();
}

void Audio::setBackgroundMusicVolume(float volume) {
    // Clamped before tracing, so the trace holds the level applied: 1.5 is recorded as 1.
    volume = clampVolume(volume);
    Trace::instance().musicVolume(volume);
    backend_->setBackgroundMusicVolume(volume);
}

float Audio::getBackgroundMusicVolume() const { return backend_->getBackgroundMusicVolume(); }
bool Audio::isBackgroundMusicPlaying() { return backend_->isBackgroundMusicPlaying(); }

unsigned Audio::playEffect(const std::string& file, bool loop) {
    unsigned id = backend_->playEffect(file, loop);
    const std::string& language = resolveSound(file).language;
    Trace::instance().sfx(file, id, loop, language);
    if (listener_) listener_->effectStarted(file, id, language);
    return id;
}

void Audio::stopEffect(unsigned id) {
    Trace::instance().sfxStop(id);
    backend_->stopEffect(id);
    // The listener is told even when the id has already ended, so it has to accept ids it no
    // longer knows.
    if (listener_) listener_->effectStopped(id);
}

void Audio::stopAllEffects() {
    Trace::instance().sfxStopAll();
    backend_->stopAllEffects();
    if (listener_) listener_->allEffectsStopped();
}

void Audio::pauseAllEffects() {
    Trace::instance().sfxPauseAll();
    backend_->pauseAllEffects();
}

void Audio::resumeAllEffects() {
    Trace::instance().sfxResumeAll();
    backend_->resumeAllEffects();
}

void Audio::setEffectsVolume(float volume) {
    volume = clampVolume(volume);
    Trace::instance().sfxVolume(volume);
    backend_->setEffectsVolume(volume);
}

float Audio::getEffectsVolume() const { return backend_->getEffectsVolume(); }
void Audio::preloadEffect(const std::string& file) { backend_->preloadEffect(file); }
bool Audio::isEffectPlaying(unsigned id) { return backend_->isEffectPlaying(id); }

}  // namespace engine
