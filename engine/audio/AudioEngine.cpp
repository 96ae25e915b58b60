#include "engine/audio/AudioEngine.h"

#include <atomic>
#include <mutex>
#include <unordered_set>

#include "engine/audio/Audio.h"
#include "engine/storage/FileUtils.h"
#include "engine/trace/Log.h"

namespace engine {

AudioEngine& AudioEngine::instance() { return Audio::instance(); }

unsigned AudioEngine::nextEffectId() {
    static std::atomic<unsigned> next{1};
    return next.fetch_add(1, std::memory_order_relaxed);
}

std::string AudioEngine::resolveSound(const std::string& file) {
    std::string path = FileUtils::instance().fullPathForFilename(file);
    if (path.empty()) {
        static std::mutex mutex;
        static std::unordered_set<std::string> reported;
        std::lock_guard lock(mutex);
        if (reported.insert(file).second) log("sound %s: file not found; playing silence", file.c_str());
    }
    return path;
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
