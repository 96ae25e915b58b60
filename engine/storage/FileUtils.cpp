#include "engine/storage/FileUtils.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <sys/stat.h>

namespace engine {

FileUtils& FileUtils::instance() {
    static FileUtils utils;
    return utils;
}

static std::string withoutTrailingSlash(std::string p) {
    while (p.size() > 1 && p.back() == '/') p.pop_back();
    return p;
}

void FileUtils::setSearchPaths(std::vector<std::string> paths) {
    ++generation_;
    searchPaths_.clear();
    for (auto& p : paths) searchPaths_.push_back(withoutTrailingSlash(std::move(p)));
}

void FileUtils::addSearchPath(const std::string& path, bool front) {
    ++generation_;
    std::string p = withoutTrailingSlash(path);
    if (front) searchPaths_.insert(searchPaths_.begin(), std::move(p));
    else searchPaths_.push_back(std::move(p));
}

bool FileUtils::isRegularFile(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::string FileUtils::fullPathForFilename(const std::string& name) const {
    if (name.empty()) return {};
    if (name.front() == '/') return isRegularFile(name) ? name : std::string();
    for (const std::string& dir : searchPaths_) {
        std::string full = dir.empty() ? name : dir + "/" + name;
        if (isRegularFile(full)) return full;
    }
    // With no search paths set, names are relative to the working directory.
    if (searchPaths_.empty() && isRegularFile(name)) return name;
    return {};
}

bool FileUtils::isFileExist(const std::string& name) const { return !fullPathForFilename(name).empty(); }

std::optional<std::vector<uint8_t>> FileUtils::readPath(const std::string& path) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return std::nullopt;
    std::vector<uint8_t> bytes;
    struct stat st;
    if (::fstat(fileno(f), &st) == 0 && st.st_size > 0) bytes.reserve(std::size_t(st.st_size));
    uint8_t buf[65536];
    std::size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) bytes.insert(bytes.end(), buf, buf + n);
    bool bad = std::ferror(f) != 0;
    std::fclose(f);
    if (bad) return std::nullopt;
    return bytes;
}

std::optional<std::vector<uint8_t>> FileUtils::getData(const std::string& name) const {
    std::string full = fullPathForFilename(name);
    if (full.empty()) return std::nullopt;
    return readPath(full);
}

std::string FileUtils::writablePath() const {
    if (!writableOverride_.empty()) return writableOverride_;
    if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && xdg[0] == '/')
        return withoutTrailingSlash(xdg) + "/balloonlab";
    if (const char* home = std::getenv("HOME"); home && home[0])
        return withoutTrailingSlash(home) + "/.config/balloonlab";
    return ".config/balloonlab";
}

void FileUtils::setWritablePath(std::string dir) { writableOverride_ = withoutTrailingSlash(std::move(dir)); }

bool FileUtils::createDirectories(const std::string& dir) {
    if (dir.empty()) return false;
    std::string partial;
    std::size_t pos = 0;
    while (pos != std::string::npos) {
        pos = dir.find('/', pos + 1);
        partial = dir.substr(0, pos);
        if (partial.empty()) continue;
        if (::mkdir(partial.c_str(), 0755) != 0 && errno != EEXIST) return false;
    }
    struct stat st;
    return ::stat(dir.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace engine
