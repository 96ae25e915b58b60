#pragma once
// Finds asset files through an ordered list of search paths and reads them whole; knows where
// the user's writable config directory is.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace engine {

class FileUtils {
public:
    static FileUtils& instance();
    static FileUtils& getInstance() { return instance(); }

    // Directories searched in order; a name is tried in each as a relative path.
    void setSearchPaths(std::vector<std::string> paths);
    void addSearchPath(const std::string& path, bool front = false);
    const std::vector<std::string>& searchPaths() const { return searchPaths_; }
    // Changes whenever the search paths are set or added to, so that a cache of lookups knows
    // when it is stale.
    unsigned searchPathsGeneration() const { return generation_; }

    // The first search path holding `name` (an absolute name is taken as it is); empty when
    // no search path has it. Names may contain spaces, '@' and other punctuation.
    std::string fullPathForFilename(const std::string& name) const;
    bool isFileExist(const std::string& name) const;
    // The whole file, or nothing when it cannot be found or read; then `error`, when given,
    // says which: "file not found" or "cannot read <path> (<the system's reason>)".
    std::optional<std::vector<uint8_t>> getData(const std::string& name, std::string* error = nullptr) const;

    // Reads a file at an exact path (no search). On failure `error`, when given, is the
    // system's reason ("Permission denied").
    static std::optional<std::vector<uint8_t>> readPath(const std::string& path, std::string* error = nullptr);
    static bool isRegularFile(const std::string& path);
    // Why the file at `path` cannot be read (opened, then its first byte read), in the system's
    // words; empty when it can. For readers that open files themselves (the audio decoders).
    static std::string whyUnreadable(const std::string& path);

    // The user's writable config directory: $XDG_CONFIG_HOME/balloonlab, else
    // ~/.config/balloonlab, unless overridden. Ends without a slash.
    std::string writablePath() const;
    void setWritablePath(std::string dir);
    // Creates the directory and its parents; true when it exists afterwards.
    static bool createDirectories(const std::string& dir);

private:
    FileUtils() = default;
    std::vector<std::string> searchPaths_;
    unsigned generation_ = 0;
    std::string writableOverride_;
};

}  // namespace engine
