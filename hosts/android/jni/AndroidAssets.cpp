/*
 * Turns the packed assets into ordinary files under one folder, driven by a text index that is
 * itself a packed asset. extractAssets loads the index into memory and stops early when the folder
 * already holds an identical copy. Otherwise each listed name is checked as a relative path and
 * then streamed to disk. The index goes through the same copy step, but only after every listed
 * file succeeded, so a matching index on disk stands for a finished copy.
 */
#include "AndroidAssets.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>
#include <vector>

#include "engine/storage/FileUtils.h"

namespace android_host {

namespace {

// A packed asset, closed when it goes out of scope.
class Asset {
public:
    Asset(AAssetManager* manager, const std::string& name)
        : a_(AAssetManager_open(manager, name.c_str(), AASSET_MODE_STREAMING)) {}
    ~Asset() {
        if (a_) AAsset_close(a_);
    }
    // A copy would hold the same handle, and both destructors would close it.
    Asset(const Asset&) = delete;
    Asset& operator=(const Asset&) = delete;
    explicit operator bool() const { return a_ != nullptr; }
    // Up to `size` bytes; 0 at the end, negative on an error.
    int read(char* buffer, std::size_t size) { return AAsset_read(a_, buffer, size); }

private:
    AAsset* a_;
};

// A missing asset and a read that fails midway both give nullopt; an asset of zero length gives an
// empty string.
std::optional<std::string> readAsset(AAssetManager* manager, const std::string& name) {
    Asset asset(manager, name);
    if (!asset) return std::nullopt;
    std::string out;
    char buffer[64 * 1024];
    for (;;) {
        int n = asset.read(buffer, sizeof buffer);
        if (n < 0) return std::nullopt;
        if (n == 0) return out;
        out.append(buffer, std::size_t(n));
    }
}

// A name the index may hold: relative, and every part a plain name.
bool staysInside(const std::string& name) {
    if (name.empty() || name.front() == '/') return false;
    std::size_t start = 0;
    // The test is <= so that a trailing slash is caught: for "a/" the second pass starts at 2,
    // equal to the size, and finds an empty part.
    while (start <= name.size()) {
        std::size_t end = name.find('/', start);
        if (end == std::string::npos) end = name.size();
        std::string part = name.substr(start, end - start);
        // Whole parts are compared, so "a/../b" and "a//b" are refused while "a..b" passes.
        if (part.empty() || part == "." || part == "..") return false;
        start = end + 1;
    }
    return true;
}

// Writes `path` from the packed asset `name` through a temporary file, so that a copy cut short
// never leaves a truncated asset under the real name.
bool copyAsset(AAssetManager* manager, const std::string& name, const std::string& path, std::string* error) {
    Asset asset(manager, name);
    if (!asset) {
        *error = "packed asset " + name + " is missing";
        return false;
    }
    std::size_t slash = path.rfind('/');
    if (slash != std::string::npos && !engine::FileUtils::createDirectories(path.substr(0, slash))) {
        *error = "cannot create the folder of " + path;
        return false;
    }
    const std::string temp = path + ".partial";
    std::FILE* out = std::fopen(temp.c_str(), "wb");
    if (!out) {
        *error = "cannot write " + temp + ": " + std::strerror(errno);
        return false;
    }
    char buffer[64 * 1024];
    bool ok = true;
    for (;;) {
        int n = asset.read(buffer, sizeof buffer);
        if (n < 0) {
            ok = false;
            *error = "cannot read packed asset " + name;
            break;
        }
        if (n == 0) break;
        if (std::fwrite(buffer, 1, std::size_t(n), out) != std::size_t(n)) {
            ok = false;
            *error = "cannot write " + temp + ": " + std::strerror(errno);
            break;
        }
    }
    // Buffered bytes may reach the disk only in fclose, so its result counts as a write. It runs
    // even after a failure, and testing ok second keeps the earlier message.
    if (std::fclose(out) != 0 && ok) {
        ok = false;
        *error = "cannot write " + temp + ": " + std::strerror(errno);
    }
    if (ok && std::rename(temp.c_str(), path.c_str()) != 0) {
        ok = false;
        *error = "cannot rename " + temp + ": " + std::strerror(errno);
    }
    // Whatever failed, a file already at the final path has not been touched.
    if (!ok) std::remove(temp.c_str());
    return ok;
}

}  // namespace

bool extractAssets(AAssetManager* manager, const std::string& dir, std::string* error) {
    std::string ignored;
    // From here on error can be written without a null check.
    if (!error) error = &ignored;
    auto index = readAsset(manager, kAssetIndex);
    if (!index) {
        *error = std::string("the packed assets have no ") + kAssetIndex;
        return false;
    }
    const std::string copiedIndex = dir + "/" + kAssetIndex;
    if (auto have = engine::FileUtils::readPath(copiedIndex); have && std::string(have->begin(), have->end()) == *index)
        return true;  // copied before, from the same list
    if (!engine::FileUtils::createDirectories(dir)) {
        *error = "cannot create " + dir;
        return false;
    }
    bool ok = true;
    std::size_t start = 0;
    while (start < index->size()) {
        std::size_t end = index->find('\n', start);
        if (end == std::string::npos) end = index->size();
        std::string name = index->substr(start, end - start);
        // Advanced before any continue, so a skipped line cannot repeat. For "a\nb" start goes 0,
        // 2, 4, and the last line needs no newline.
        start = end + 1;
        if (!name.empty() && name.back() == '\r') name.pop_back();
        if (name.empty()) continue;
        std::string failure;
        if (!staysInside(name)) failure = "asset name " + name + " leaves the asset folder";
        else if (copyAsset(manager, name, dir + "/" + name, &failure)) continue;
        if (ok) *error = failure;  // the first failure says what went wrong
        ok = false;
    }
    // The new index is not written, so the next call finds no match and copies the whole list
    // again.
    if (!ok) return false;
    // Last: the mark that the copy is complete.
    std::string failure;
    if (!copyAsset(manager, kAssetIndex, copiedIndex, &failure)) {
        *error = failure;
        return false;
    }
    return true;
}

}  // namespace android_host
