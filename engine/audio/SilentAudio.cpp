/*
 * Keeps the bookkeeping of music and effects with no device behind it. Each play request passes
 * its file through one check that resolves the path and looks at the first bytes, and only a file
 * that passes changes what counts as playing. Effects live in one list sorted by id, which the
 * stop and query calls search by bisection.
 */
#include "engine/audio/SilentAudio.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "engine/trace/Log.h"

namespace engine {

namespace {

// The start of every container the mixer's decoders read: Ogg (Vorbis, Opus, FLAC), MP3 with
// an ID3 tag or from its first frame, WAVE, AIFF, FLAC, MIDI, VOC.
bool startsLikeSound(const unsigned char* b, std::size_t n) {
    auto is = [&](const char* sig) { return n >= std::strlen(sig) && std::memcmp(b, sig, std::strlen(sig)) == 0; };
    if (is("OggS") || is("ID3") || is("fLaC") || is("FORM") || is("MThd") || is("Creative Voice")) return true;
    if (n >= 12 && is("RIFF") && std::memcmp(b + 8, "WAVE", 4) == 0) return true;
    // Eleven set bits in a row mark a frame: FF FB passes (FB & E0 = E0), while FF D8 fails (D8 &
    // E0 = C0).
    return n >= 2 && b[0] == 0xFF && (b[1] & 0xE0) == 0xE0;  // an MPEG audio frame
}

}  // namespace

const std::string& SilentAudio::playable(const std::string& file) {
    // Gives the refusal below something to refer to after the call returns.
    static const std::string none;
    const std::string& path = resolveSound(file).path;  // logs a missing file once
    if (path.empty()) return path;
    // The verdict is kept per resolved path, so the file is opened and reported once, however
    // often it is played.
    auto [it, fresh] = decodable_.try_emplace(path, false);
    if (fresh) {
        unsigned char head[16];
        // Stays 0 when the open fails, so no byte of the unset buffer is read and the file is
        // refused as empty.
        std::size_t n = 0;
        if (std::FILE* f = std::fopen(path.c_str(), "rb")) {
            n = std::fread(head, 1, sizeof head, f);
            std::fclose(f);
        }
        it->second = startsLikeSound(head, n);
        if (!it->second) reportUnusable("sound", file, path, n == 0 ? "empty file" : "not a sound format");
    }
    return it->second ? path : none;
}

std::vector<SilentAudio::Effect>::iterator SilentAudio::find(unsigned id) {
    // Bisection needs ascending ids: new ones are appended and erasing keeps the order.
    auto it = std::lower_bound(effects_.begin(), effects_.end(), id,
                               [](const Effect& e, unsigned wanted) { return e.id < wanted; });
    return it != effects_.end() && it->id == id ? it : effects_.end();
}

std::vector<SilentAudio::Effect>::const_iterator SilentAudio::find(unsigned id) const {
    return const_cast<SilentAudio*>(this)->find(id);
}

void SilentAudio::playBackgroundMusic(const std::string& file, bool loop) {
    musicFile_ = file;
    musicPlaying_ = !playable(file).empty();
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
    // Taken before the check, so an unplayable file still uses up an id, one that never counts as
    // playing.
    unsigned id = nextEffectId();
    if (playable(file).empty()) return id;
    effects_.push_back(Effect{id, loop, false});
    // Bound the memory of a long run: forget the oldest one-shot effects first.
    if (effects_.size() > kMaxRemembered) {
        // Loops are passed over: with 256 loops remembered, a new one-shot is itself the one
        // dropped.
        for (auto it = effects_.begin(); it != effects_.end(); ++it)
            if (!it->loop) {
                effects_.erase(it);
                break;
            }
    }
    return id;
}

void SilentAudio::stopEffect(unsigned id) {
    if (auto it = find(id); it != effects_.end()) effects_.erase(it);
}
void SilentAudio::stopAllEffects() { effects_.clear(); }

void SilentAudio::pauseAllEffects() {
    for (Effect& e : effects_) e.paused = true;
}

void SilentAudio::resumeAllEffects() {
    for (Effect& e : effects_) e.paused = false;
}

bool SilentAudio::isEffectPaused(unsigned id) const {
    auto it = find(id);
    return it != effects_.end() && it->paused;
}

}  // namespace engine
