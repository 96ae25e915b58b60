/*
 * Plays effects and music through SDL_mixer, keeping its own record of which effect id sits on
 * which channel. The frame thread owns the playing effects, free channels and cached chunks; the
 * audio thread only notes ended channels in finished_, and collectFinished later turns those notes
 * into free channels. The callback takes gInstanceLock and lock_ inside SDL_mixer's own lock, so
 * neither may be held while calling SDL_mixer. holdLock_ is different: it is held around such
 * calls, and the callback never takes it.
 */
#include "engine/audio/SdlMixerAudio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>

#include "engine/trace/Log.h"

namespace engine {

namespace {

// The one open mixer; the channel callback (audio thread) reaches it only under gInstanceLock.
std::mutex gInstanceLock;
SdlMixerAudio* gInstance = nullptr;

// Maps 0..1 to SDL_mixer's 0..128, rounding to the nearest step: 0.3 gives 38.4, so 38.
int mixerVolume(float v) { return int(std::lround(AudioEngine::clampVolume(v) * MIX_MAX_VOLUME)); }

constexpr int kInitialChannels = 16;

}  // namespace

std::unique_ptr<SdlMixerAudio> SdlMixerAudio::open(std::string* error) {
    {
        std::lock_guard lock(gInstanceLock);
        if (gInstance) {
            if (error) *error = "an audio device is already open";
            return nullptr;
        }
    }
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        if (error) *error = SDL_GetError();
        return nullptr;
    }
    int decoders = Mix_Init(MIX_INIT_OGG | MIX_INIT_MP3);
    // Float mixing: SDL_mixer sums float channels without clipping them, so the limiter sees the
    // true peaks of the mix and brings them under full scale before the device gets them.
    if (Mix_OpenAudio(44100, AUDIO_F32SYS, 2, 1024) != 0) {
        if (error) *error = Mix_GetError();
        if (decoders) Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    if (!(decoders & MIX_INIT_OGG)) log("audio: no Ogg Vorbis decoder; .ogg music will be silent");
    if (!(decoders & MIX_INIT_MP3)) log("audio: no MP3 decoder; .mp3 music will be silent");

    std::unique_ptr<SdlMixerAudio> audio(new SdlMixerAudio());
    audio->decoders_ = decoders;
    int channels = Mix_AllocateChannels(kInitialChannels);
    audio->channelOwner_.assign(std::size_t(channels), 0);
    // Filled from the top so that pop_back hands out channel 0 first.
    for (int c = channels - 1; c >= 0; --c) audio->freeChannels_.push_back(c);
    {
        std::lock_guard lock(gInstanceLock);
        gInstance = audio.get();
    }
    // Registered only once gInstance and channelOwner_ are ready for the callback to use.
    Mix_ChannelFinished(&SdlMixerAudio::onChannelFinished);
    int frequency = 0, channelsOut = 0;
    Uint16 format = 0;
    // The device may open with another rate or channel count than asked for, so the limiter is
    // built from the actual values. In any other sample format limitMix would misread the bytes as
    // floats.
    if (Mix_QuerySpec(&frequency, &format, &channelsOut) && format == AUDIO_F32SYS) {
        audio->limiter_ = std::make_unique<PeakLimiter>(frequency, channelsOut);
        Mix_SetPostMix(&SdlMixerAudio::limitMix, audio->limiter_.get());
    } else {
        log("audio: the mixer is not mixing in floats; the output is not limited");
    }
    return audio;
}

// Audio thread, after every channel and the music are mixed.
void SdlMixerAudio::limitMix(void* limiter, uint8_t* stream, int bytes) {
    static_cast<PeakLimiter*>(limiter)->process(reinterpret_cast<float*>(stream), bytes / int(sizeof(float)));
}

SdlMixerAudio::~SdlMixerAudio() {
    // Both callbacks go first: the halts below then report nothing, and the mixer no longer holds
    // a pointer to limiter_, which dies with this object. Halting before freeing keeps the mixer
    // from reading released chunks.
    Mix_ChannelFinished(nullptr);
    Mix_SetPostMix(nullptr, nullptr);
    Mix_HaltChannel(-1);
    Mix_HaltMusic();
    {
        std::lock_guard lock(gInstanceLock);
        gInstance = nullptr;
    }
    if (music_) Mix_FreeMusic(music_);
    for (auto& [name, cached] : chunks_)
        if (cached.chunk) Mix_FreeChunk(cached.chunk);
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

// Audio thread (or inside Mix_HaltChannel on the frame thread), with SDL_mixer's lock held.
void SdlMixerAudio::onChannelFinished(int channel) {
    std::lock_guard instanceLock(gInstanceLock);
    SdlMixerAudio* self = gInstance;
    if (!self) return;
    std::lock_guard lock(self->lock_);
    if (channel < 0 || std::size_t(channel) >= self->channelOwner_.size()) return;
    // Only noted here: playing_ and freeChannels_ belong to the frame thread and have no lock.
    self->finished_.emplace_back(channel, self->channelOwner_[std::size_t(channel)]);
}

void SdlMixerAudio::collectFinished() {
    std::vector<std::pair<int, unsigned>> done;
    {
        std::lock_guard lock(lock_);
        if (finished_.empty()) return;
        done.swap(finished_);
        for (auto& [channel, id] : done)
            if (channelOwner_[std::size_t(channel)] == id) channelOwner_[std::size_t(channel)] = 0;
    }
    for (auto& [channel, id] : done) {
        auto it = playing_.find(id);
        if (it != playing_.end() && it->second.channel == channel) playing_.erase(it);
        // Only now can the channel be reused, so a new effect cannot take it while its old end is
        // still waiting in finished_.
        freeChannels_.push_back(channel);
    }
}

int SdlMixerAudio::takeFreeChannel() {
    if (freeChannels_.empty()) {
        int have = int(channelOwner_.size());
        if (have >= kMaxChannels) return -1;
        // Doubles the channels, 16 to 32 and so on up to kMaxChannels. If SDL_mixer grants fewer,
        // the ones it did add are still used; none added means failure.
        int want = std::min(kMaxChannels, have * 2);
        int got = Mix_AllocateChannels(want);
        if (got <= have) return -1;
        {
            std::lock_guard lock(lock_);
            channelOwner_.resize(std::size_t(got), 0);
        }
        for (int c = got - 1; c >= have; --c) freeChannels_.push_back(c);
    }
    int channel = freeChannels_.back();
    freeChannels_.pop_back();
    return channel;
}

Mix_Chunk* SdlMixerAudio::chunkFor(const std::string& file) {
    // By path: the same name plays from another file in another language.
    const std::string& path = resolveSound(file).path;  // logs a missing file once
    auto it = chunks_.find(path);
    if (it != chunks_.end()) {
        it->second.lastUse = ++useClock_;
        return it->second.chunk;
    }
    Mix_Chunk* chunk = nullptr;
    if (!path.empty()) {
        chunk = Mix_LoadWAV(path.c_str());
        if (!chunk) reportUnusable("sound", file, path, Mix_GetError());
    }
    // A failed load is stored as null, so it is neither tried nor logged again for that path.
    // Names without a file share the entry for the empty path.
    chunks_.emplace(path, Cached{chunk, ++useClock_});
    if (chunk) {
        chunkBytes_ += chunk->alen;
        // The new chunk is not in playing_ yet, so it must be named to survive the trim.
        trimChunks(chunk);
    }
    return chunk;
}

void SdlMixerAudio::setChunkBudget(std::size_t bytes) {
    chunkBudget_ = bytes;
    trimChunks(nullptr);
}

// Frees the least recently used idle chunks until the total fits. With a budget of 100 and idle
// chunks of 40 each, last used at 1, 2 and 3, the total of 120 drops to 80 by freeing the first.
void SdlMixerAudio::trimChunks(const Mix_Chunk* keep) {
    if (chunkBytes_ <= chunkBudget_) return;
    // Otherwise effects that have ended would still count as sounding and protect their chunks.
    collectFinished();
    std::unordered_set<const Mix_Chunk*> sounding;
    for (auto& [id, p] : playing_) sounding.insert(p.chunk);
    while (chunkBytes_ > chunkBudget_) {
        auto oldest = chunks_.end();
        for (auto it = chunks_.begin(); it != chunks_.end(); ++it) {
            const Mix_Chunk* c = it->second.chunk;
            // Null entries hold no sound data, and freeing a chunk in play would cut off its
            // sound.
            if (!c || c == keep || sounding.count(c)) continue;
            if (oldest == chunks_.end() || it->second.lastUse < oldest->second.lastUse) oldest = it;
        }
        if (oldest == chunks_.end()) return;  // everything left is in use
        chunkBytes_ -= oldest->second.chunk->alen;
        Mix_FreeChunk(oldest->second.chunk);
        chunks_.erase(oldest);
    }
}

void SdlMixerAudio::preloadEffect(const std::string& file) { chunkFor(file); }

unsigned SdlMixerAudio::playEffect(const std::string& file, bool loop) {
    collectFinished();
    // Taken before anything can fail, so a missing sound or a full mixer still returns a fresh id,
    // which isEffectPlaying reports as false.
    unsigned id = nextEffectId();
    Mix_Chunk* chunk = chunkFor(file);
    if (!chunk) return id;
    int channel = takeFreeChannel();
    if (channel < 0) {
        if (!channelLimitReported_) log("audio: all %d channels busy; dropping %s", kMaxChannels, file.c_str());
        channelLimitReported_ = true;
        return id;
    }
    // The owner is set before the channel starts, so even an instantly finished chunk reports
    // the right id.
    {
        std::lock_guard lock(lock_);
        channelOwner_[std::size_t(channel)] = id;
    }
    // Set at every play, since channels added later missed any earlier setEffectsVolume.
    Mix_Volume(channel, mixerVolume(effectsVolume_));
    // Held from the start to the pause, so a release on another thread cannot fall between reading
    // held_ and Mix_Pause and leave the effect stuck in pause.
    std::unique_lock hold(holdLock_);
    if (Mix_PlayChannel(channel, chunk, loop ? -1 : 0) < 0) {
        hold.unlock();
        log("sound %s: cannot play (%s)", file.c_str(), Mix_GetError());
        std::lock_guard lock(lock_);
        channelOwner_[std::size_t(channel)] = 0;
        freeChannels_.push_back(channel);
        return id;
    }
    if (held_) Mix_Pause(channel);
    hold.unlock();
    // If the effect has already ended, its note waits in finished_ until the next collectFinished,
    // which then removes this entry.
    playing_[id] = Playing{channel, chunk};
    return id;
}

void SdlMixerAudio::stopEffect(unsigned id) {
    collectFinished();
    auto it = playing_.find(id);
    if (it == playing_.end()) return;
    Mix_HaltChannel(it->second.channel);  // reports the channel finished, in this thread
    // Picks that report up at once, so the id is gone and the channel free when this returns.
    collectFinished();
}

void SdlMixerAudio::stopAllEffects() {
    Mix_HaltChannel(-1);
    collectFinished();
}

namespace {
void pauseAllChannels() {
    // SDL_mixer stores the pause time from SDL_GetTicks() as the paused flag, so a pause within
    // the first millisecond after start-up would be lost.
    while (SDL_GetTicks() == 0) SDL_Delay(1);
    Mix_Pause(-1);
}
}  // namespace

void SdlMixerAudio::pauseAllEffects() {
    collectFinished();
    std::lock_guard hold(holdLock_);
    effectsPaused_ = true;
    pauseAllChannels();
}

void SdlMixerAudio::resumeAllEffects() {
    collectFinished();
    std::lock_guard hold(holdLock_);
    // While held, only the flag changes; holdOutput(false) acts on it later.
    effectsPaused_ = false;
    if (!held_) Mix_Resume(-1);
}

// Only SDL_mixer calls here (they take its lock): the host's thread touches nothing of the
// frame thread's own state.
void SdlMixerAudio::holdOutput(bool held) {
    std::lock_guard hold(holdLock_);
    if (held == held_) return;
    held_ = held;
    if (held) {
        Mix_PauseMusic();
        pauseAllChannels();
    } else {
        // If the game had paused only the music, a release brings back the effects and leaves the
        // music paused.
        if (!musicPaused_) Mix_ResumeMusic();
        if (!effectsPaused_) Mix_Resume(-1);
    }
}

bool SdlMixerAudio::isOutputHeld() const {
    std::lock_guard hold(holdLock_);
    return held_;
}

void SdlMixerAudio::setEffectsVolume(float volume) {
    effectsVolume_ = clampVolume(volume);
    Mix_Volume(-1, mixerVolume(effectsVolume_));
}

bool SdlMixerAudio::decodesOgg() const { return (decoders_ & MIX_INIT_OGG) != 0; }
bool SdlMixerAudio::decodesMp3() const { return (decoders_ & MIX_INIT_MP3) != 0; }

int SdlMixerAudio::channelOf(unsigned id) {
    collectFinished();
    auto it = playing_.find(id);
    return it == playing_.end() ? -1 : it->second.channel;
}

bool SdlMixerAudio::isEffectPlaying(unsigned id) {
    collectFinished();
    return playing_.count(id) != 0;
}

void SdlMixerAudio::playBackgroundMusic(const std::string& file, bool loop) {
    // The old track ends even if the new file turns out to be missing or unreadable.
    Mix_HaltMusic();
    if (music_) Mix_FreeMusic(music_);
    music_ = nullptr;
    musicFile_ = file;
    const std::string& path = resolveSound(file).path;
    if (path.empty()) return;
    music_ = Mix_LoadMUS(path.c_str());
    if (!music_) {
        if (reported_.insert(file).second) reportUnusable("music", file, path, Mix_GetError());
        return;
    }
    Mix_VolumeMusic(mixerVolume(musicVolume_));
    std::lock_guard hold(holdLock_);
    // A new track clears an earlier pause by the game, so if it starts during a hold, the release
    // will resume it.
    musicPaused_ = false;
    if (Mix_PlayMusic(music_, loop ? -1 : 0) != 0) log("music %s: cannot play (%s)", file.c_str(), Mix_GetError());
    else if (held_) Mix_PauseMusic();
}

void SdlMixerAudio::stopBackgroundMusic() {
    Mix_HaltMusic();
    if (music_) Mix_FreeMusic(music_);
    music_ = nullptr;
}

void SdlMixerAudio::pauseBackgroundMusic() {
    std::lock_guard hold(holdLock_);
    musicPaused_ = true;
    Mix_PauseMusic();
}

void SdlMixerAudio::resumeBackgroundMusic() {
    std::lock_guard hold(holdLock_);
    musicPaused_ = false;
    if (!held_) Mix_ResumeMusic();
}

void SdlMixerAudio::setBackgroundMusicVolume(float volume) {
    musicVolume_ = clampVolume(volume);
    Mix_VolumeMusic(mixerVolume(musicVolume_));
}

// Mix_PlayingMusic is also nonzero for paused music, so a pause does not count as an end.
bool SdlMixerAudio::isBackgroundMusicPlaying() { return music_ && Mix_PlayingMusic() != 0; }

}  // namespace engine
