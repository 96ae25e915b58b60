/*
 * Turns asset names into paths and reads the files, with one shared instance holding the search
 * paths and the writable directory. getData asks fullPathForFilename for the first regular file of
 * that name, then hands the path to readPath, so each stage gives its own error text. Lookups go
 * to the disk each time and remember nothing; a caller that keeps results compares the generation
 * count, which both path setters raise.
 */
#include "engine/storage/FileUtils.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace engine {

FileUtils& FileUtils::instance() {
    static FileUtils utils;
    return utils;
}

// A lone "/" is kept, since stripping it would turn the root into an empty path; "/data//" becomes
// "/data".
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
        // An empty search path stands for the working directory; joining it with a slash would
        // turn "a.png" into the absolute "/a.png".
        std::string full = dir.empty() ? name : dir + "/" + name;
        if (isRegularFile(full)) return full;
    }
    // With no search paths set, names are relative to the working directory.
    if (searchPaths_.empty() && isRegularFile(name)) return name;
    return {};
}

bool FileUtils::isFileExist(const std::string& name) const { return !fullPathForFilename(name).empty(); }

std::optional<std::vector<uint8_t>> FileUtils::readPath(const std::string& path, std::string* error) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) {
        if (error) *error = std::strerror(errno);
        return std::nullopt;
    }
    std::vector<uint8_t> bytes;
    struct stat st;
    // The size only saves regrowing the vector. The loop reads until fread gives nothing, so a
    // file that reports size 0 is still read whole.
    if (::fstat(fileno(f), &st) == 0 && st.st_size > 0) bytes.reserve(std::size_t(st.st_size));
    uint8_t buf[65536];
    std::size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) bytes.insert(bytes.end(), buf, buf + n);
    bool bad = std::ferror(f) != 0;
    // Saved before fclose, which can set errno itself and hide why the read failed.
    const int readError = errno;
    std::fclose(f);
    if (bad) {
        if (error) *error = std::strerror(readError);
        return std::nullopt;
    }
    return bytes;
}

std::string FileUtils::whyUnreadable(const std::string& path) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return std::strerror(errno);
    char byte;
    ssize_t n;
    // Opening is not enough: a directory opens read-only and fails only here. An empty file reads
    // 0 bytes and counts as readable.
    do n = ::read(fd, &byte, 1);
    while (n < 0 && errno == EINTR);
    const int readError = errno;
    ::close(fd);
    return n < 0 ? std::strerror(readError) : std::string();
}

std::optional<std::vector<uint8_t>> FileUtils::getData(const std::string& name, std::string* error) const {
    std::string full = fullPathForFilename(name);
    if (full.empty()) {
        if (error) *error = "file not found";
        return std::nullopt;
    }
    std::string why;
    auto bytes = readPath(full, &why);
    if (!bytes && error) *error = "cannot read " + full + " (" + why + ")";
    return bytes;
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
        // Searching from pos + 1 steps over a leading slash: "/a/b" makes "/a", then "/a/b", where
        // find returns npos and ends the loop.
        pos = dir.find('/', pos + 1);
        partial = dir.substr(0, pos);
        if (partial.empty()) continue;
        if (::mkdir(partial.c_str(), 0755) != 0 && errno != EEXIST) return false;
    }
    struct stat st;
    // mkdir also gives EEXIST when a plain file has the name, so this last test decides.
    return ::stat(dir.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace engine
