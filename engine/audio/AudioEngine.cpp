/*
 * Holds what the backends share: the effect id counter, the language source and the lookup from
 * sound name to file. resolveSound asks for the language code, tries the voices file and then the
 * plain name, and keeps the answer until the search paths change. Audio uses it for the trace, the
 * mixer backend to load the file.
 */
#include "engine/audio/AudioEngine.h"

#include <atomic>
#include <cstring>
#include <mutex>
#include <unordered_map>
#include <unordered_set>
#include <deque>

#include "engine/audio/Audio.h"
#include "engine/storage/FileUtils.h"
#include "engine/trace/Log.h"

namespace engine {

namespace {

std::atomic<AudioEngine::LanguageSource> g_languageSource{nullptr};

// One name's lookups, one per language code asked for (a handful at most). A deque, so that
// a reference handed out stays valid when another language is added.
struct Lookups {
    std::deque<std::pair<std::string, AudioEngine::ResolvedSound>> byLanguage;
};

}  // namespace

AudioEngine& AudioEngine::instance() { return Audio::instance(); }

unsigned AudioEngine::nextEffectId() {
    // Relaxed order is enough: callers need distinct numbers, and no other data is synchronised
    // through the counter.
    static std::atomic<unsigned> next{1};
    return next.fetch_add(1, std::memory_order_relaxed);
}

void AudioEngine::setLanguageSource(LanguageSource source) { g_languageSource.store(source); }

const AudioEngine::ResolvedSound& AudioEngine::resolveSound(const std::string& file) {
    static std::mutex mutex;
    static std::unordered_map<std::string, Lookups> cache;
    static unsigned generation = 0;
    static std::unordered_set<std::string> reported;

    LanguageSource source = g_languageSource.load();
    const char* code = source ? source() : nullptr;
    // No source, a null code and "en" all become "", so they share one cache slot and skip the
    // voices folder.
    if (!code || std::strcmp(code, "en") == 0) code = "";

    std::lock_guard lock(mutex);
    FileUtils& files = FileUtils::instance();
    if (generation != files.searchPathsGeneration()) {
        cache.clear();
        generation = files.searchPathsGeneration();
    }
    auto it = cache.find(file);
    if (it == cache.end()) it = cache.emplace(file, Lookups{}).first;
    for (auto& [language, resolved] : it->second.byLanguage)
        if (language == code) return resolved;

    ResolvedSound resolved;
    // For code "fr" and name "a.ogg" this tries "voices/fr/a.ogg"; an absolute path is never
    // prefixed.
    if (code[0] && !file.empty() && file.front() != '/')
        resolved.path = files.fullPathForFilename(std::string("voices/") + code + "/" + file);
    if (!resolved.path.empty()) {
        resolved.language = code;
    } else {
        resolved.path = files.fullPathForFilename(file);
        resolved.language = "en";
    }
    // The set outlives the cache, so a name is not logged again after the paths change. The empty
    // path is cached too, so a missing file is not searched for at every play.
    if (resolved.path.empty() && reported.insert(file).second)
        log("sound %s: file not found; playing silence", file.c_str());
    auto& slots = it->second.byLanguage;
    slots.emplace_back(code, std::move(resolved));
    return slots.back().second;
}

void AudioEngine::reportUnusable(const char* what, const std::string& file, const std::string& path,
                                 const std::string& decodeError) {
    const std::string unreadable = FileUtils::whyUnreadable(path);
    if (!unreadable.empty())
        log("%s %s: cannot read %s (%s); playing silence", what, file.c_str(), path.c_str(), unreadable.c_str());
    else
        log("%s %s: cannot decode (%s); playing silence", what, file.c_str(), decodeError.c_str());
}

}  // namespace engine
