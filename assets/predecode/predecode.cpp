// Writes the pre-decoded texture file (engine/storage/TextureFile.h) beside every PNG of a built
// asset tree, through the game's own decoder, so the pixels are the ones the game would make.
// Runs after the generators; rewrites only files whose PNG changed and removes those whose PNG
// is gone. A PNG that does not decode gets none (the game then logs it and draws its
// placeholder, as without texture files).
//   predecode TREE
#include <SDL.h>
#include <SDL_image.h>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/storage/FileUtils.h"
#include "engine/storage/ImageDecoder.h"
#include "engine/storage/TextureFile.h"

namespace fs = std::filesystem;

namespace {

// Decompression speed hardly depends on the level; 19 makes the files a third smaller than 3.
constexpr int kZstdLevel = 19;

bool endsWith(const std::string& s, const std::string& tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

// Temporary file and rename: a game (or another build) reading meanwhile sees the old file or
// the new one, never half of one.
bool writeAtomically(const std::string& path, const std::vector<uint8_t>& bytes) {
    const std::string tmp = path + ".tmp" + std::to_string(::getpid());
    {
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        if (!out) return false;
    }
    std::error_code ec;
    fs::rename(tmp, path, ec);
    if (ec) fs::remove(tmp, ec);
    return !ec;
}

enum class Outcome { UpToDate, Written, Undecodable, Failed };

Outcome predecode(const std::string& png) {
    auto image = engine::FileUtils::readPath(png);
    if (!image) return Outcome::Failed;
    const std::string tex = engine::textureFilePath(png);
    if (auto old = engine::FileUtils::readPath(tex); old && engine::textureFileMatches(*old, *image))
        return Outcome::UpToDate;
    engine::DecodedImage pixels;
    std::string error;
    if (!engine::decodeImage(image->data(), image->size(), pixels, error)) {
        std::error_code ec;
        fs::remove(tex, ec);  // a stale one would be ignored anyway; leave no doubt
        std::fprintf(stderr, "predecode: %s: %s; no texture file\n", png.c_str(), error.c_str());
        return Outcome::Undecodable;
    }
    const auto file = engine::encodeTextureFile(*image, pixels, kZstdLevel);
    return !file.empty() && writeAtomically(tex, file) ? Outcome::Written : Outcome::Failed;
}

struct Work {
    const std::vector<std::string>& pngs;
    std::atomic<std::size_t> next{0};
    std::atomic<int> counts[4] = {};
};

int worker(void* data) {
    auto& work = *static_cast<Work*>(data);
    for (std::size_t i; (i = work.next++) < work.pngs.size();) ++work.counts[int(predecode(work.pngs[i]))];
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: predecode TREE\n");
        return 2;
    }
    const fs::path tree = argv[1];
    // The generators' lock: one build at a time writes the tree.
    const int lock = ::open((tree / ".lock").c_str(), O_CREAT | O_RDWR, 0644);
    if (lock < 0 || ::flock(lock, LOCK_EX) != 0) {
        std::fprintf(stderr, "predecode: cannot lock %s\n", (tree / ".lock").c_str());
        return 1;
    }
    std::vector<std::string> pngs;
    std::vector<fs::path> orphans;
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(tree, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (it->is_directory() && name.front() == '.') {  // the generators' stamps
            it.disable_recursion_pending();
            continue;
        }
        if (!it->is_regular_file()) continue;
        const std::string path = it->path().string();
        if (endsWith(path, ".png")) pngs.push_back(path);
        else if (endsWith(path, ".png.tex") && !fs::exists(path.substr(0, path.size() - 4))) orphans.push_back(it->path());
    }
    if (ec) {
        std::fprintf(stderr, "predecode: cannot list %s: %s\n", tree.c_str(), ec.message().c_str());
        return 1;
    }
    for (const fs::path& p : orphans) fs::remove(p, ec);

    // Loaders are set up once, before the workers share them.
    IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG | IMG_INIT_WEBP);
    Work work{pngs};
    // SDL's own threads: SDL keeps each thread's error text, and frees it only for threads it made.
    std::vector<SDL_Thread*> workers;
    const int n = std::clamp(SDL_GetCPUCount(), 1, 8);
    for (int w = 0; w < n; ++w)
        if (SDL_Thread* t = SDL_CreateThread(worker, "predecode", &work)) workers.push_back(t);
    if (workers.empty()) worker(&work);
    for (SDL_Thread* t : workers) SDL_WaitThread(t, nullptr);
    auto& counts = work.counts;
    const int failed = counts[int(Outcome::Failed)];
    std::printf("predecode: %d written, %d up to date, %d undecodable, %zu removed%s\n",
                counts[int(Outcome::Written)].load(), counts[int(Outcome::UpToDate)].load(),
                counts[int(Outcome::Undecodable)].load(), orphans.size(),
                failed ? (", " + std::to_string(failed) + " could not be written").c_str() : "");
    return failed ? 1 : 0;
}
