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

}  // namespace engine
