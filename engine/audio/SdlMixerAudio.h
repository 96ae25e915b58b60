#pragma once
// Real playback through SDL_mixer: music streamed with Mix_LoadMUS, effects decoded once into
// chunks cached by name and played on mixer channels that are added as needed. The mix is made
// in floats and passes a PeakLimiter on its way to the device, so overlapping sounds never clip.
//
// Threading: SDL_mixer reports a finished channel on its audio thread. That callback only
// appends (channel, id) to a locked queue; the frame thread drains the queue at the start of
// every call and only then gives the channel to a new effect, so an id can never point at a
// channel that already plays something else. No Mix_* call is made while the lock is held,
// because SDL_mixer calls the callback with its own audio lock taken.
// The host's hold comes from any thread: it and every pause, resume and start on the frame
// thread take holdLock_, so the two never undo each other (lock order: holdLock_, then
// SDL_mixer's lock, then lock_).
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "engine/audio/AudioEngine.h"
#include "engine/audio/PeakLimiter.h"

struct Mix_Chunk;
typedef struct _Mix_Music Mix_Music;

namespace engine {

class SdlMixerAudio final : public AudioEngine {
public:
    // Opens the default audio device (SDL_AUDIODRIVER chooses the driver). Null, with `error`
    // set, when none can be opened. Only one can be open at a time.
    static std::unique_ptr<SdlMixerAudio> open(std::string* error = nullptr);
    ~SdlMixerAudio() override;
    SdlMixerAudio(const SdlMixerAudio&) = delete;
    SdlMixerAudio& operator=(const SdlMixerAudio&) = delete;

    void playBackgroundMusic(const std::string& file, bool loop) override;
    void stopBackgroundMusic() override;
    void pauseBackgroundMusic() override;
    void resumeBackgroundMusic() override;
    void setBackgroundMusicVolume(float volume) override;
    float getBackgroundMusicVolume() const override { return musicVolume_; }
    bool isBackgroundMusicPlaying() override;

    unsigned playEffect(const std::string& file, bool loop = false) override;
    void stopEffect(unsigned id) override;
    void stopAllEffects() override;
    void pauseAllEffects() override;
    void resumeAllEffects() override;
    void setEffectsVolume(float volume) override;
    float getEffectsVolume() const override { return effectsVolume_; }
    void preloadEffect(const std::string& file) override;
    bool isEffectPlaying(unsigned id) override;
    void holdOutput(bool held) override;
    bool isOutputHeld() const override;

    // Applies the effects that ended on the audio thread; every call above does it first.
    void collectFinished();
    int channelCount() const { return int(channelOwner_.size()); }
    // The mixer channel an effect plays on, or -1 once it has ended (for tests and diagnostics).
    int channelOf(unsigned id);
    // Which of Ogg Vorbis and MP3 the mixer could load decoders for.
    bool decodesOgg() const;
    bool decodesMp3() const;
    // The most channels ever allocated; an effect beyond them is dropped (logged once).
    static constexpr int kMaxChannels = 256;

    // Decoded effects are kept for the next play, up to this many bytes of PCM (the game's
    // voice-overs decode to tens of megabytes); beyond it the least recently played ones that
    // are not sounding are freed and decoded again when next needed.
    static constexpr std::size_t kDefaultChunkBudget = 24u << 20;
    void setChunkBudget(std::size_t bytes);
    std::size_t cachedChunkBytes() const { return chunkBytes_; }

private:
    SdlMixerAudio() = default;
    static void onChannelFinished(int channel);
    static void limitMix(void* limiter, uint8_t* stream, int bytes);
    Mix_Chunk* chunkFor(const std::string& file);
    void trimChunks(const Mix_Chunk* keep);
    int takeFreeChannel();

    // Guarded by holdLock_: the host's hold, and what the game itself has paused (restored when
    // the hold is released).
    mutable std::mutex holdLock_;
    bool held_ = false, musicPaused_ = false, effectsPaused_ = false;

    // Guarded by lock_: touched by the audio thread.
    std::mutex lock_;
    std::vector<unsigned> channelOwner_;  // channel -> id playing there (0: none)
    std::vector<std::pair<int, unsigned>> finished_;

    // Frame thread only.
    std::vector<int> freeChannels_;
    struct Playing {
        int channel;
        const Mix_Chunk* chunk;
    };
    std::unordered_map<unsigned, Playing> playing_;  // id -> where it sounds
    struct Cached {
        Mix_Chunk* chunk = nullptr;  // null: could not be decoded (kept, so it is reported once)
        uint64_t lastUse = 0;
    };
    std::unordered_map<std::string, Cached> chunks_;
    std::size_t chunkBytes_ = 0, chunkBudget_ = kDefaultChunkBudget;
    uint64_t useClock_ = 0;
    Mix_Music* music_ = nullptr;
    std::string musicFile_;
    std::unordered_set<std::string> reported_;
    float musicVolume_ = 1, effectsVolume_ = 1;
    bool channelLimitReported_ = false;
    int decoders_ = 0;
    std::unique_ptr<PeakLimiter> limiter_;  // touched by the audio thread only, once open
};

}  // namespace engine
